#pragma once
// TOPERATOR, the operator keypad window: an on-screen drive keypad (display,
// lamps, keys, knob) over the GUI-free KeypadController. Modal from the main
// window; not modal from the polling windows, which share the link with it.

#include "base/ui/BusyCursor.h"
#include "base/ui/NodeComboBox.h"
#include "keypad/KeypadController.h"

#include <QDialog>
#include <array>
#include <functional>

class Knob;
class Lamp;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QTimer;
class QToolBar;
class QWidget;
class SevenSegment;

inline constexpr const char *kKeypadMenuPath = "SOFTWARE\\ZAVO\\QZ\\OPR\\MENU3A";

class KeypadWindow : public QDialog
{
    Q_OBJECT
public:
    // What the keypad borrows from the main window.
    struct Hooks
    {
        std::function<void()> scanNetwork; // the main window's scan command
        std::function<void()> showNetwork; // the network tree, modal
    };

    explicit KeypadWindow(Hooks hooks, QWidget *parent = nullptr);
    ~KeypadWindow() override;

    KeypadController &controller() { return m_controller; }
    QAction *command(const QString &name) const;

    // From the main window: modal until closed.
    int showModal();
    // From a polling window: over that window, not modal.
    void showNonModal();
    // A polling window closes: after the LOCAL question answered Yes the
    // keypad closes by itself once the drive is back in REMOTE control.
    void closeForPoller();
    static constexpr int kKnobPauseMs = 400;

public Q_SLOTS:
    void STOP2MouseDown();
    void DOWNKEYMouseDown();
    void UPKEYMouseDown();
    void DIRKEYMouseDown();
    void On1Click();
    void Off1Click();
    void ExitClick();
    void HELPClick();
    void ScanNetwClick();
    void SHOWNWClick();
    void NODE1Change(int index);
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildCommands();
    QWidget *buildFace();
    QWidget *buildSide();
    void connectView();
    void FormShow();
    void fillNodeList();
    void saveBarLayout();
    void restoreBarLayout();
    Lamp *lampFor(KeypadLamp lamp) const;

    Hooks m_hooks;
    KeypadController m_controller;
    QMainWindow *m_frame = nullptr;
    QToolBar *m_bar = nullptr;
    NodeComboBox *m_node = nullptr;

    SevenSegment *m_display = nullptr;
    Lamp *m_run = nullptr;
    Lamp *m_fwd = nullptr;
    Lamp *m_rev = nullptr;
    Lamp *m_fault = nullptr;
    Lamp *m_cseq = nullptr;
    Lamp *m_cseqOff = nullptr;
    Lamp *m_cref = nullptr;
    Lamp *m_crefOff = nullptr;
    Lamp *m_online = nullptr;
    QPushButton *m_runStop = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_direction = nullptr;
    Knob *m_knob = nullptr;
    QLineEdit *m_reference = nullptr;
    QLabel *m_unit = nullptr;
    QLabel *m_maximum = nullptr;
    std::array<QComboBox *, kKeypadDisplays> m_lists{};
    std::array<QLabel *, kKeypadDisplays - 1> m_values{};
    QWidget *m_faultPanel = nullptr;
    QLabel *m_faultShort = nullptr;
    QLabel *m_faultText = nullptr;
    QLabel *m_faultThird = nullptr;
    QLabel *m_commLost = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_linkStatus = nullptr;
    QPushButton *m_cancelHandBack = nullptr;
    QTimer *m_knobPause = nullptr;
    bool m_closingForPoller = false;
    BusyCursor m_busy; // while the drive is returned to REMOTE control
    QWidget *m_homeParent = nullptr;
    bool m_fillingLists = false;
};
