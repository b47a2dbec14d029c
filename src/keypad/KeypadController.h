#pragma once
// The operator keypad without its window: the key handlers only mark
// commands as pending, and one update (Update_status) at a time talks to the
// drive: the status read, at most one pending command, then the displays.
// The update timer drives it; with a poller on the link it runs only in the
// keypad's turn. What to show goes out through KeypadView.
//
// Where a command could reach the drive later than the user meant it, or a
// STOP could go missing, the controller errs on the side of the motor
// standing still: a command other than STOP goes out within
// kCommandDeadlineMs of the press or never (it dies with the link, a node
// change or the deadline, with a message and a log line), a STOP stays until
// it is written or the drive reports stopped, and a failed write is logged
// and shown.

#include "keypad/KeypadCommandQueue.h"
#include "keypad/KeypadSignals.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class LinkArbiter;
class QTimer;
struct ParameterDatabase;

enum class KeypadLamp { Run, Forward, Reverse, Fault, CommSequence, CommReference, Online };

// Displays: 0 is the main seven-segment display, 1..4 the monitor labels.
inline constexpr int kKeypadDisplays = 5;

struct KeypadState
{
    bool open = false;    // shown online; false in the offline mock-up
    bool offline = false; // the mock-up: no traffic at all
    bool closing = false;
    bool updating = false;
    KeypadCommandQueue commands; // pressed, not yet written
    bool knobTouched = false;
    bool running = false;
    bool reverse = false;
    bool blinkRun = false;
    bool blinkPhase = false;
    bool commSequence = false;  // register 4 holds the serial run source
    bool commReference = false; // register 5 holds the serial frequency source
    bool faultLamp = false;
    bool communicationLost = false;
    double frequencyBase = 0; // 0 until register 122 gave a positive value
    int monitorTurn = 0;
};

struct KeypadView
{
    std::function<void(KeypadLamp lamp, bool on)> lamp;
    // Start (true) or stop the "Warning Communication Lost" blink; the
    // values shown are stale meanwhile.
    std::function<void(bool lost)> communicationLost;
    // "NO LINK - drive 1 not answering, last value 3 s ago"; empty clears it.
    std::function<void(const QString &text)> linkStatus;
    std::function<void(bool visible)> communicationLostBlink;
    // Main display: the value with its decimals.
    std::function<void(double value, int decimals)> mainDisplay;
    // Monitor labels 1..4: value, blank, unit; empty when not used.
    std::function<void(int monitor, const QString &text)> monitorText;
    std::function<void(bool shown, const QString &shortCode, const QString &description, const QString &third)>
        faultPanel;
    std::function<void(const QString &text)> referenceText;
    std::function<void(int position)> knobPosition;
    std::function<void(const QString &text)> maximumText;
    std::function<void(const QString &unit)> unitText;
    // Knob and entry may be used: online, and the frequency base known.
    std::function<void(bool available)> referenceAvailable;
    std::function<void(bool onEnabled, bool offEnabled)> serialMenu;
    std::function<void(bool enabled)> runStopKeyEnabled;
    std::function<void(bool enabled)> resetKeyEnabled;
    std::function<void(bool enabled)> monitorListsEnabled;
    // The signal lists were rebuilt; selections follow through selection().
    std::function<void(const QStringList &titles)> signalTitles;
    std::function<void(int display, int position)> selection;
    // A command the drive did not take, or one dropped; empty clears it.
    std::function<void(const QString &text)> commandMessage;
    // Returning the drive to REMOTE control after the close question: the
    // window offers a way to cancel the wait.
    std::function<void(bool waiting)> handingBack;
    // The hand-back asked for by a closing poller is done: close the window.
    std::function<void()> closeWindow;
};

class KeypadController : public QObject
{
    Q_OBJECT
public:
    KeypadController(ParameterDatabase &db, LinkArbiter &arbiter, QObject *parent = nullptr);
    ~KeypadController() override;

    KeypadView view;
    // Whether a poller (monitor, trend recorder, status window) is running:
    // then the keypad updates only in its turn.
    std::function<bool()> pollerRunning;

    const KeypadState &state() const { return m_state; }
    QTimer *updateTimer() const { return m_updateTimer; }
    QTimer *blinkTimer() const { return m_blinkTimer; }
    // Reads the link health at a user's pace, also while an update waits for
    // its answer: a silent drive shows after one time-out, not after all
    // retries.
    void watchLink();
    static constexpr int kUpdateIntervalMs = 100;
    static constexpr int kBlinkIntervalMs = 500;
    // A command other than STOP that cannot reach the drive this soon after
    // the press is not sent at all.
    static constexpr int kCommandDeadlineMs = int(kKeypadCommandDeadlineMs);

    // Showing the window: online, or the offline mock-up.
    void activate(bool offline);
    // Closing by any means: the link goes back to the pollers.
    void deactivate();

    // One update. False when none ran (one is running, or the link is busy
    // with another request).
    bool Update_status();
    // The update timer's tick: the turn-taking with the pollers.
    void Timer1Timer();

    // Keys and menus.
    void runStopKey();
    void resetKey();
    void monitorUpKey();
    void directionKey();
    void serialOn();
    void serialOff();
    void knobPressed();
    void knobTurned(int position);
    void knobReleased();
    // Leaving the reference entry (or Enter in it).
    void referenceEntered(const QString &text);
    QString lastReferenceText() const { return m_referenceText; }

    // The signal lists.
    const KeypadSignalList &signalList() const { return m_signals; }
    int selection(int display) const { return m_selection[std::size_t(display)]; }
    void setSelection(int display, int position);

    // The close query shared by every way of closing: true when the window
    // may close now. Asks the LOCAL question when serial control is on;
    // Yes sends one STOP and then waits for the drive to report stopped
    // before serial control goes OFF. byPoller: a closing polling window
    // asks, and the keypad closes by itself once the drive is back in
    // REMOTE control.
    bool closeQuery(bool byPoller = false);
    bool handingBack() const { return m_handingBack; }
    void cancelHandBack();
    // The drive's reference as last read (register 231); nullopt before.
    std::optional<double> driveReference() const { return m_driveReference; }

    // The drive of a network node list entry becomes the address (-1, "No
    // Network": none); commands meant for the previous drive are dropped, a
    // pending STOP keeps its drive.
    void selectNode(int address);

    // Runs now, or once the running update has ended.
    void whenIdle(std::function<void()> action);

private:
    // Marks a command pending, or refuses it at once when the link is down.
    bool pend(KeypadCommand command);
    KeypadQueueStep stepQueue(const KeypadQueueEvent &event);
    // Messages and log lines for commands taken out unsent (a STOP has its own).
    void reportDropped(const QList<KeypadCommand> &dropped, const QString &reason, int address);
    void notSent(const QString &name, const QString &reason, int address);
    void showDriveReference();
    void setHandingBack(bool on);
    void setLamp(KeypadLamp lamp, bool on);
    void showMessage(const QString &text);
    void finishUpdate();
    void dropCommands(const QString &reason, bool keepStop);
    // Serve at most one pending command; false when the update ends without
    // the display refresh.
    bool serveCommand(int address, quint16 status);
    bool serveStop(quint16 status);
    bool serveRun(int address, qint64 notAfterMs);
    bool serveReset(int address, qint64 notAfterMs);
    bool serveDirection(int address, qint64 notAfterMs);
    bool serveReference(int address, qint64 notAfterMs);
    bool serveSerialOn(int address, qint64 notAfterMs);
    bool serveHandBack(int address, quint16 status);
    bool serveSerialOff(int address, qint64 notAfterMs);
    bool writeCommandWord(int address, quint16 setBits, quint16 clearBits, bool &readFailed, qint64 notAfterMs = 0);
    void requestReference(double value, bool moveKnob);
    void refreshDisplays(int address, quint16 status);
    void refreshOneDisplay(int address);
    void setFrequencyBase(double base);
    void setCommunicationLost(bool lost);
    void rebuildSignals();
    QString addressText(int address) const;
    void log(const QString &text, int address);

    ParameterDatabase &m_db;
    LinkArbiter &m_arbiter;
    KeypadState m_state;
    KeypadSignalList m_signals;
    std::array<int, kKeypadDisplays> m_selection{};
    QTimer *m_updateTimer = nullptr;
    QTimer *m_blinkTimer = nullptr;
    QTimer *m_linkTimer = nullptr;
    bool m_blinkVisible = false;
    QString m_referenceText = QStringLiteral("0.00"); // the last good reference
    double m_pendingReference = 0;
    double m_knobValue = 0;
    bool m_pendingReverse = false;
    int m_stopAddress = 0; // the drive a pending STOP is for
    std::optional<double> m_driveReference;
    bool m_handingBack = false;
    bool m_closeWhenHandedBack = false;
    QList<std::function<void()>> m_afterUpdate;
};

// Texts of the keys and menus.
extern const char *const kKeypadRunStopOffline;
extern const char *const kKeypadResetOffline;
extern const char *const kKeypadDirectionOffline;
extern const char *const kKeypadReferenceOffline;
extern const char *const kKeypadTurnOnForStop;
extern const char *const kKeypadTurnOnForRun;
extern const char *const kKeypadTurnOnForReset;
extern const char *const kKeypadTurnOnForDirection;
extern const char *const kKeypadTurnOnForReference;
extern const char *const kKeypadConfirmStop;
extern const char *const kKeypadConfirmRun;
extern const char *const kKeypadConfirmReset;
extern const char *const kKeypadConfirmDirection;
extern const char *const kKeypadConfirmReference;
extern const char *const kKeypadNoSignals1;
extern const char *const kKeypadNoSignals2;
extern const char *const kKeypadStopNotSent;
extern const char *const kKeypadNoLink;
QString KeypadLocalQuestion();
