/*
 * Keeps the turn-taking over the one drive link by reading and writing PollOwner, KeypadOpen and
 * TrendRunning in the shared AppState, plus two flags of its own. Pollers check pollerMayUse
 * before a transaction and call afterPollerPass after each pass. The keypad side reports through
 * keypadOpened, keypadTurnDone and keypadClosed. The keypad window is reached only through the
 * KeypadHook callbacks, each checked before it is called.
 */
#include "LinkArbiter.h"

#include "base/AppState.h"

bool LinkArbiter::pollerMayUse() const
{
    return m_state.PollOwner == kPollers;
}

void LinkArbiter::pollerStarting()
{
    if (m_state.KeypadOpen)
        m_state.PollOwner = kKeypad;
}

void LinkArbiter::afterPollerPass(bool &keypadRequest)
{
    if (m_state.KeypadOpen) {
        if (m_state.PollOwner == kPollers)
            m_state.PollOwner = kKeypad;
    } else if (keypadRequest) {
        keypadRequest = false;
        m_state.PollOwner = kKeypad;
        // Without a show hook, PollOwner would stay kKeypad and pollerMayUse would stay false, so
        // the link goes back to the pollers.
        if (m_keypad.show)
            m_keypad.show();
        else
            m_state.PollOwner = kPollers; // no keypad to give the link to
    } else {
        m_state.PollOwner = kPollers;
    }
}

bool LinkArbiter::keypadOpen() const
{
    return m_state.KeypadOpen;
}

void LinkArbiter::keypadOpened()
{
    m_state.KeypadOpen = true;
    m_state.PollOwner = kKeypad;
}

void LinkArbiter::keypadTurnDone()
{
    m_state.PollOwner = kPollers;
}

void LinkArbiter::keypadClosed()
{
    m_keypadHandingBack = false;
    m_state.KeypadOpen = false;
    m_state.PollOwner = kPollers;
}

void LinkArbiter::requestKeypad(bool pollerRunning, bool &keypadRequest)
{
    if (m_state.KeypadOpen) {
        if (m_keypad.raise)
            m_keypad.raise();
    } else if (pollerRunning) {
        keypadRequest = true;
    } else if (m_keypad.show) {
        m_state.PollOwner = kKeypad;
        m_keypad.show();
    }
}

bool LinkArbiter::closeKeypad()
{
    if (!m_state.KeypadOpen)
        return true;
    if (m_keypad.close)
        m_keypad.close();
    else
        keypadClosed();
    // The close hook may leave the keypad open, so the result is read from KeypadOpen after the
    // call.
    return !m_state.KeypadOpen;
}

bool LinkArbiter::recorderRunning() const
{
    return m_state.TrendRunning;
}

void LinkArbiter::setRecorderRunning(bool running)
{
    m_state.TrendRunning = running;
}

LinkArbiter &linkArbiter()
{
    // Built on first call over appState(); every caller shares this one instance.
    static LinkArbiter arbiter(appState());
    return arbiter;
}
