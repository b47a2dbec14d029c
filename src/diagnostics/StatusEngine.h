#pragma once
// The status window's read cycle without its window: ten registers, one per
// pass of the loop, then the display. The loop shares the link with the
// keypad through the link arbiter and sleeps on the event queue while the
// keypad holds it. What to show goes out through StatusView.

#include "diagnostics/StatusDisplay.h"

#include <functional>

class LinkArbiter;

struct StatusView
{
    std::function<void(int counter)> progress;       // the bar, 0..10
    std::function<void(const StatusDisplay &)> show; // after a full cycle
    std::function<void()> cleared;                   // nothing valid to show
    std::function<void()> failed;                    // before the failure message (the beep)
    std::function<void()> stopped;                   // the loop ended, whatever the reason
};

class StatusEngine
{
public:
    explicit StatusEngine(LinkArbiter &arbiter);
    ~StatusEngine();

    enum class StartResult { Reading, NotScanned, NoDrive };

    // The drive the cycle reads. A different drive than the one shown clears
    // the display, so no value of one drive is ever shown or reported under
    // another's address.
    void setAddress(int address);
    int address() const { return m_address; }

    bool continuous = false; // "Continuous scan"
    StatusView view;

    StartResult start();
    // One pass; false once the loop has ended.
    bool step();
    StartResult run();
    void requestStop() { m_stopRequest = true; }
    bool running() const { return m_running; }
    int counter() const { return m_counter; }
    // "Keypad": raise, request at the end of this pass, or show at once.
    void requestKeypad();
    bool keypadRequest = false;

    // Ten random words 0..254, shown at once; no traffic.
    void demoCycle(const std::function<int()> &random0to254);

    // A full cycle of the current drive is on display; only then is there a
    // status report to print.
    bool hasStatus() const { return m_hasStatus; }
    const StatusDisplay &display() const { return m_display; }
    const StatusWords &words() const { return m_shownWords; }
    void clear();

    // Passes while the keypad holds the link wait this long for events.
    static constexpr int kIdleWaitMs = 20;

private:
    void end();
    void showCycle(const StatusWords &words);

    LinkArbiter &m_arbiter;
    StatusWords m_words;
    StatusWords m_shownWords;
    StatusDisplay m_display;
    int m_address = -1;
    int m_counter = 0;
    bool m_running = false;
    bool m_stopRequest = false;
    bool m_hasStatus = false;
};

extern const char *const kStatusScanFirst;
extern const char *const kStatusCommunicationFailed;
