/*
 * Reads one drive's ten status registers, one per step, sharing the link with other pollers and
 * the keypad through LinkArbiter. start checks that a scan has been done and that the address is
 * valid, then marks status reading as running. Each step reads the next register when the arbiter
 * allows it, shows the cycle once all ten words are in, and then starts over or ends, depending on
 * continuous. run loops over step synchronously. Results reach the window only through the
 * optional view callbacks.
 */
#include "StatusEngine.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "comm/DriveAccess.h"
#include "live/LinkArbiter.h"

const char *const kStatusScanFirst = "Please scan network first !";
const char *const kStatusCommunicationFailed = "Communication failed no Status Report Available";

// The arbiter must outlive the engine, because the destructor still calls it.
StatusEngine::StatusEngine(LinkArbiter &arbiter) : m_arbiter(arbiter) {}

StatusEngine::~StatusEngine()
{
    // Destroying the engine during a read releases its running flag in the arbiter.
    if (m_running)
        m_arbiter.setStatusRunning(false);
}

void StatusEngine::setAddress(int address)
{
    // Setting the same address keeps the cycle in progress and the status on show.
    if (address == m_address)
        return;
    m_address = address;
    // A cycle begun at the old drive starts again at the new one.
    m_counter = 0;
    m_words = StatusWords{};
    clear();
}

// Resets only what is shown; the words of the cycle in progress are left to the callers.
void StatusEngine::clear()
{
    m_hasStatus = false;
    m_display = StatusDisplay{};
    m_shownWords = StatusWords{};
    if (view.cleared)
        view.cleared();
}

StatusEngine::StartResult StatusEngine::start()
{
    const AppState &st = appState();
    // Offline or with a single connection no scan is needed; multi-drive links need one first.
    if (st.Online && st.ConnectionKind != Connection::Single && !st.NetworkScanned) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kStatusScanFirst));
        return StartResult::NotScanned;
    }
    if (m_address < 1 || m_address > 254)
        return StartResult::NoDrive;
    m_stopRequest = false;
    m_running = true;
    m_arbiter.setStatusRunning(true);
    m_arbiter.pollerStarting();
    m_counter = 0;
    m_words = StatusWords{};
    if (view.progress)
        view.progress(0);
    return StartResult::Reading;
}

void StatusEngine::end()
{
    m_running = false;
    keypadRequest = false;
    m_arbiter.setStatusRunning(false);
    // With the keypad closed the link goes back to the pollers; an open
    // keypad keeps it and updates on every tick from now on.
    bool none = false;
    m_arbiter.afterPollerPass(none);
    if (view.stopped)
        view.stopped();
}

void StatusEngine::showCycle(const StatusWords &words)
{
    m_shownWords = words;
    m_display = DecodeStatus(words);
    m_hasStatus = true;
    if (view.show)
        view.show(m_display);
}

bool StatusEngine::step()
{
    if (!m_running)
        return false;
    // Lets Stop clicks and keypad requests arrive between reads, before m_stopRequest is checked.
    waitEnvironment().processEvents();
    if (m_stopRequest) {
        end();
        return false;
    }
    if (m_address < 1 || m_address > 254) {
        // The node list lost its drive (a new scan): nothing to read.
        end();
        return false;
    }
    bool sent = false;
    // While the arbiter holds the link the counter does not move, so this pass only waits.
    if (m_arbiter.pollerMayUse()) {
        // Counter n (1..10) reads kStatusRegisters[n-1] and stores the word as step n.
        ++m_counter;
        if (view.progress)
            view.progress(m_counter);
        quint16 word = 0;
        // The stop flag is checked again after the progress callback; a stop set there skips the
        // read and takes the quiet failure path.
        const bool ok =
            !m_stopRequest && ReadDriveRegister(m_address, kStatusRegisters[std::size_t(m_counter - 1)], word);
        if (!ok) {
            // A requested stop ends without the warning; a real read failure also calls
            // view.failed and warns.
            const bool stopped = m_stopRequest;
            // Half a cycle must never pass for the drive's state.
            clear();
            end();
            if (!stopped) {
                if (view.failed)
                    view.failed();
                ShowMessage(PromptKind::Warning, QString::fromLatin1(kStatusCommunicationFailed));
            }
            return false;
        }
        m_words.set(m_counter, word);
        sent = true;
        // The display changes only once all ten words are in.
        if (m_counter >= kStatusSteps)
            showCycle(m_words);
    }
    // The arbiter gets its turn after every pass, whether or not a read was sent.
    m_arbiter.afterPollerPass(keypadRequest);
    // After the tenth word a single cycle ends; in continuous mode reading restarts at step 1 with
    // empty words.
    if (m_counter >= kStatusSteps) {
        if (!continuous) {
            end();
            return false;
        }
        m_counter = 0;
        m_words = StatusWords{};
    }
    if (!sent) {
        // The keypad's turn: sleep on the event queue instead of spinning.
        waitEnvironment().waitForEvents(kIdleWaitMs);
    }
    // true tells the caller to call step again.
    return true;
}

StatusEngine::StartResult StatusEngine::run()
{
    const StartResult result = start();
    if (result == StartResult::Reading) {
        // Blocks until step returns false; step does all the work, so the loop body is empty.
        while (step()) {
        }
    }
    return result;
}

void StatusEngine::requestKeypad()
{
    // The arbiter decides from whether status reading is running; keypadRequest is then passed
    // back on each afterPollerPass.
    m_arbiter.requestKeypad(m_running, keypadRequest);
}

// Fills all ten words with random values and shows them through the same decode path, without
// using the link. A fault code above 35 then shows "---" / "Error".
void StatusEngine::demoCycle(const std::function<int()> &random0to254)
{
    StatusWords words;
    for (int s = 1; s <= kStatusSteps; ++s)
        words.set(s, quint16(random0to254()));
    showCycle(words);
}
