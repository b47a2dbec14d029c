/*
 * Builds the keypad window and wires its widgets to KeypadController. The key and menu handlers
 * only forward to the controller, while connectView fills the controller's KeypadView callbacks so
 * that each update paints the lamps, displays, lists and messages. The window chooses how it is
 * shown: modal, or as a tool window over the active modal polling window. It starts the controller
 * from showEvent and routes every close through reject, which waits out a running update and asks
 * closeQuery before deactivating. The toolbar lives in an embedded QMainWindow whose layout is
 * restored at construction and saved on close.
 */
#include "KeypadWindow.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/ui/BarLayout.h"
#include "base/ui/DialogButton.h"
#include "base/ui/Help.h"
#include "base/ui/Theme.h"
#include "base/ui/WindowCommand.h"
#include "comm/NetworkScan.h"
#include "live/LinkArbiter.h"
#include "live/LiveLink.h"
#include "live/SignalList.h"
#include "params/ParameterDatabase.h"
#include "widgets/Knob.h"
#include "widgets/Lamp.h"
#include "widgets/SevenSegment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace {
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kGreen(0x22, 0xc5, 0x5e);
const QColor kAmber(0xf5, 0x9e, 0x0b);

QPushButton *keyButton(const QString &text, const char *name, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setMinimumSize(86, 44);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}
} // namespace

// m_homeParent keeps the parent given here, so that showModal, showNonModal and hideEvent can move
// the window back under it after it was reparented over a polling window.
KeypadWindow::KeypadWindow(Hooks hooks, QWidget *parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_controller(parameterDatabase(), linkArbiter(), this),
      m_homeParent(parent)
{
    setObjectName(QStringLiteral("TOPERATOR"));
    setWindowTitle(QStringLiteral("Keypad"));
    resize(900, 600);

    // The bars sit in a frame of their own so the user can move them and
    // the layout is kept between runs.
    m_frame = new QMainWindow(this);
    m_frame->setWindowFlags(Qt::Widget); // a main window always starts as a window of its own
    m_frame->setObjectName(QStringLiteral("KeypadFrame"));
    // The commands must exist before connectView, because the serialMenu callback finds On1 and
    // Off1 through command().
    buildCommands();
    auto *central = new QWidget(m_frame);
    auto *row = new QHBoxLayout(central);
    row->addWidget(buildFace(), 3);
    row->addWidget(buildSide(), 2);
    m_frame->setCentralWidget(central);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // The callbacks dereference the widget pointers, so they are set only after the face and the
    // side are built.
    connectView();
    // This runs after the bar is added to the frame, so there is a bar for the saved layout to
    // place.
    restoreBarLayout();
    DisarmEnterKey(this);
}

KeypadWindow::~KeypadWindow() = default;

QAction *KeypadWindow::command(const QString &name) const
{
    return FindWindowCommand(this, name);
}

void KeypadWindow::buildCommands()
{
    m_bar = new QToolBar(QStringLiteral("Keypad"), m_frame);
    m_bar->setObjectName(QStringLiteral("KeypadBar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each command is registered on the window under its name and put on the bar. command(name)
    // later finds it: serialMenu uses this for On1 and Off1, and fillNodeList for ScanNetw and
    // SHOWNW.
    auto add = [this](const char *name, const QString &text, const char *iconName, const QString &hint, auto slot) {
        m_bar->addAction(AddWindowCommand(this, name, text, iconName, slot, hint));
    };
    add("On1", QStringLiteral("ON"), "online", QStringLiteral("Local control"), &KeypadWindow::On1Click);
    add("Off1", QStringLiteral("OFF"), "offline", QStringLiteral("Drive Control"), &KeypadWindow::Off1Click);
    m_bar->addSeparator();
    add("ScanNetw", QStringLiteral("Scan Network"), "scan", {}, &KeypadWindow::ScanNetwClick);
    add("SHOWNW", QStringLiteral("Show Network"), "network", {}, &KeypadWindow::SHOWNWClick);
    m_node = new NodeComboBox(m_bar);
    m_node->setObjectName(QStringLiteral("NODE1"));
    m_node->setToolTip(QStringLiteral("Network Node"));
    m_node->setMinimumContentsLength(9);
    m_node->showNoNetwork();
    m_bar->addWidget(m_node);
    // activated fires only on a choice by the user, so refilling the list in fillNodeList never
    // calls selectNode by itself.
    connect(m_node, &QComboBox::activated, this, &KeypadWindow::NODE1Change);
    m_bar->addSeparator();
    add("HELP", QStringLiteral("Help"), "help", {}, &KeypadWindow::HELPClick);
    add("ExitB", QStringLiteral("Exit"), "exit", {}, &KeypadWindow::ExitClick);
    m_frame->addToolBar(Qt::TopToolBarArea, m_bar);
}

QWidget *KeypadWindow::buildFace()
{
    auto *face = new QGroupBox(QStringLiteral("QZ Digital Operator"), this);
    face->setObjectName(QStringLiteral("KeypadFace"));
    auto *grid = new QGridLayout(face);

    m_display = new SevenSegment(5, face);
    m_display->setObjectName(QStringLiteral("DISPLAY1"));
    m_display->setMinimumHeight(80);
    grid->addWidget(m_display, 0, 0, 1, 3);

    auto *lamps = new QVBoxLayout();
    auto lamp = [&](Lamp *&l, const char *name, const QString &text, const QColor &c) {
        l = new Lamp(c, face);
        l->setObjectName(QString::fromLatin1(name));
        l->setText(text);
        lamps->addWidget(l);
    };
    lamp(m_run, "RUNLED", QStringLiteral("RUN"), kGreen);
    lamp(m_fwd, "FWDLED", QStringLiteral("FWD"), kGreen);
    lamp(m_rev, "REVLED", QStringLiteral("REV"), kGreen);
    lamp(m_fault, "FAULTLED", QStringLiteral("FAULT"), kRed);
    grid->addLayout(lamps, 0, 3);

    auto *mainLabel = new QLabel(QStringLiteral("Main LED Monitor"), face);
    // List 0 belongs to display 0, the main display. Lists 1..4 are built in buildSide.
    m_lists[0] = new QComboBox(face);
    m_lists[0]->setObjectName(QStringLiteral("Monitor1"));
    mainLabel->setBuddy(m_lists[0]);
    grid->addWidget(mainLabel, 1, 0);
    grid->addWidget(m_lists[0], 1, 1, 1, 3);

    m_runStop = keyButton(QStringLiteral("RUN\nSTOP"), "STOP2", QStringLiteral("Run/Stop Command"), face);
    m_reset = keyButton(QStringLiteral("RESET\n\u25BC"), "DOWNKEY", QStringLiteral("Reset"), face);
    m_up = keyButton(QStringLiteral("\u25B2"), "UPKEY", QStringLiteral("Main Monitor Up"), face);
    m_direction = keyButton(QStringLiteral("FWD\nREV"), "DIRKEY", QStringLiteral("Direction"), face);
    connect(m_runStop, &QPushButton::clicked, this, &KeypadWindow::STOP2MouseDown);
    connect(m_reset, &QPushButton::clicked, this, &KeypadWindow::DOWNKEYMouseDown);
    connect(m_up, &QPushButton::clicked, this, &KeypadWindow::UPKEYMouseDown);
    connect(m_direction, &QPushButton::clicked, this, &KeypadWindow::DIRKEYMouseDown);
    grid->addWidget(m_up, 2, 0);
    grid->addWidget(m_reset, 2, 1);
    grid->addWidget(m_direction, 2, 2);
    grid->addWidget(m_runStop, 2, 3);

    auto *refBox = new QGroupBox(QStringLiteral("Frequency reference"), face);
    auto *refGrid = new QGridLayout(refBox);
    m_knob = new Knob(refBox);
    m_knob->setObjectName(QStringLiteral("FKNOB"));
    // The range matches KnobReference and KnobPosition, which treat the position as a percent of
    // the frequency base.
    m_knob->setRange(0, 100);
    m_knob->setToolTip(QStringLiteral("Frequency reference"));
    m_knob->setMinimumSize(110, 110);
    refGrid->addWidget(m_knob, 0, 0, 3, 1);
    m_reference = new QLineEdit(QStringLiteral("0.00"), refBox);
    m_reference->setObjectName(QStringLiteral("REF1"));
    m_reference->setToolTip(QStringLiteral("Reference"));
    // The validator still lets through an empty text or several points. ParseReferenceText refuses
    // those when the entry is committed.
    m_reference->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,8}")), m_reference));
    m_reference->setMaximumWidth(110);
    m_unit = new QLabel(QStringLiteral("Hz"), refBox);
    m_unit->setObjectName(QStringLiteral("REFUNIT"));
    m_maximum = new QLabel(QStringLiteral("-"), refBox);
    m_maximum->setObjectName(QStringLiteral("MAXREF"));
    auto *entry = new QHBoxLayout();
    entry->addWidget(m_reference);
    entry->addWidget(m_unit);
    entry->addStretch(1);
    refGrid->addLayout(entry, 0, 1);
    auto *maxRow = new QHBoxLayout();
    maxRow->addWidget(new QLabel(QStringLiteral("Maximum:"), refBox));
    maxRow->addWidget(m_maximum);
    maxRow->addStretch(1);
    refGrid->addLayout(maxRow, 1, 1);
    grid->addWidget(refBox, 3, 0, 1, 4);

    // The wheel and the arrow keys turn the knob without a press: the
    // reference goes out once the turning pauses, as one change.
    m_knobPause = new QTimer(this);
    m_knobPause->setObjectName(QStringLiteral("KnobPause"));
    m_knobPause->setSingleShot(true);
    m_knobPause->setInterval(kKnobPauseMs);
    // A pause after wheel or arrow-key turns is handed over as a press followed by a release, so
    // the controller sees it like a drag that ended.
    connect(m_knobPause, &QTimer::timeout, this, [this] {
        m_controller.knobPressed();
        m_controller.knobReleased();
    });
    connect(m_knob, &Knob::sliderPressed, this, [this] {
        // A drag that starts while a pause is pending takes that pause over, so the earlier turns
        // and the drag go out together at the release.
        m_knobPause->stop();
        m_controller.knobPressed();
    });
    connect(m_knob, &Knob::valueChanged, this, [this](int v) {
        m_controller.knobTurned(v);
        // While dragging, a change only tracks the position. Otherwise each change restarts the
        // single-shot timer, so only the position held for kKnobPauseMs is sent.
        if (!m_knob->isSliderDown())
            m_knobPause->start();
    });
    connect(m_knob, &Knob::sliderReleased, this, [this] { m_controller.knobReleased(); });
    // Enter and leaving the entry commit it, once, and only what was typed:
    // a focus change alone sends nothing.
    connect(m_reference, &QLineEdit::editingFinished, this, [this] {
        // setText clears the modified flag, so text written by a read never counts as typed, and
        // leaving the entry after only looking at it sends nothing.
        if (!m_reference->isModified())
            return;
        // Clearing the flag before handing the text over keeps Enter followed by a focus change
        // from sending the same text twice.
        m_reference->setModified(false);
        m_controller.referenceEntered(m_reference->text());
    });
    grid->setRowStretch(4, 1);
    return face;
}

QWidget *KeypadWindow::buildSide()
{
    auto *side = new QWidget(this);
    auto *column = new QVBoxLayout(side);

    auto *monitors = new QGroupBox(QStringLiteral("Monitors"), side);
    auto *mGrid = new QGridLayout(monitors);
    // Display k has the list named Monitor{k+1} and the value label m_values[k-1]. monitorText
    // maps its index the same way.
    for (int k = 1; k < kKeypadDisplays; ++k) {
        auto *list = new QComboBox(monitors);
        list->setObjectName(QStringLiteral("Monitor%1").arg(k + 1));
        list->setToolTip(QStringLiteral("Monitor %1").arg(k));
        m_lists[std::size_t(k)] = list;
        auto *value = new QLabel(monitors);
        value->setObjectName(QStringLiteral("SIG%1").arg(k));
        value->setMinimumWidth(110);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values[std::size_t(k - 1)] = value;
        mGrid->addWidget(list, k - 1, 0);
        mGrid->addWidget(value, k - 1, 1);
    }
    column->addWidget(monitors);
    for (int k = 0; k < kKeypadDisplays; ++k) {
        connect(m_lists[std::size_t(k)], &QComboBox::currentIndexChanged, this, [this, k](int index) {
            // m_fillingLists is set while lists are rebuilt or set from the controller, including
            // the -1 index that clear() produces, so only the user's picks reach setSelection.
            if (!m_fillingLists)
                m_controller.setSelection(k, index);
        });
    }

    auto *serial = new QGroupBox(QStringLiteral("Serial control"), side);
    auto *sGrid = new QGridLayout(serial);
    auto pair = [&](Lamp *&on, Lamp *&off, const char *name, const QString &caption, const QString &hint, int r) {
        on = new Lamp(kGreen, serial);
        on->setObjectName(QString::fromLatin1(name));
        on->setToolTip(hint);
        off = new Lamp(kRed, serial);
        off->setObjectName(QString::fromLatin1(name) + QStringLiteral("OFF"));
        // The red companion starts lit, since no serial source is shown as selected yet. v.lamp
        // keeps each pair opposite from then on.
        off->setOn(true);
        sGrid->addWidget(on, r, 0);
        sGrid->addWidget(off, r, 1);
        sGrid->addWidget(new QLabel(caption, serial), r, 2);
    };
    pair(m_cseq, m_cseqOff, "CSEQ", QStringLiteral("COMM. SEQ (F04)"),
         QStringLiteral("Serial Communication Sequence Status"), 0);
    pair(m_cref, m_crefOff, "CREF", QStringLiteral("COMM. REF (F05)"),
         QStringLiteral("Serial Communication Reference Status"), 1);
    m_online = new Lamp(kGreen, serial);
    m_online->setObjectName(QStringLiteral("ONLINELED"));
    m_online->setText(QStringLiteral("ONLINE"));
    sGrid->addWidget(m_online, 2, 0, 1, 3);
    sGrid->setColumnStretch(2, 1);
    column->addWidget(serial);

    auto *faultBox = new QGroupBox(QStringLiteral("Fault"), side);
    faultBox->setObjectName(QStringLiteral("FAULTDISPLAY"));
    auto *fLayout = new QVBoxLayout(faultBox);
    m_faultShort = new QLabel(faultBox);
    m_faultShort->setObjectName(QStringLiteral("FLT0L"));
    QFont big = m_faultShort->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    m_faultShort->setFont(big);
    m_faultText = new QLabel(faultBox);
    m_faultText->setObjectName(QStringLiteral("FLT0F"));
    m_faultThird = new QLabel(faultBox);
    m_faultThird->setObjectName(QStringLiteral("FLT0F1"));
    fLayout->addWidget(m_faultShort);
    fLayout->addWidget(m_faultText);
    fLayout->addWidget(m_faultThird);
    m_faultPanel = faultBox;
    m_faultPanel->hide();
    column->addWidget(faultBox);

    m_commLost = new QLabel(QStringLiteral("Warning Communication Lost"), side);
    m_commLost->setObjectName(QStringLiteral("CommLost"));
    m_commLost->setStyleSheet(QStringLiteral("color: #dc2626; font-weight: bold;"));
    // Keeps its place while it blinks, so the layout does not jump.
    QSizePolicy keep = m_commLost->sizePolicy();
    // Kept in the layout while hidden, so the blink does not shift the widgets below it.
    keep.setRetainSizeWhenHidden(true);
    m_commLost->setSizePolicy(keep);
    m_commLost->hide();
    column->addWidget(m_commLost);
    m_linkStatus = new QLabel(side);
    m_linkStatus->setObjectName(QStringLiteral("LINKSTATUS"));
    m_linkStatus->setWordWrap(true);
    column->addWidget(m_linkStatus);

    m_message = new QLabel(side);
    m_message->setObjectName(QStringLiteral("CMDMSG"));
    m_message->setStyleSheet(QStringLiteral("color: #b45309; font-weight: bold;"));
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    m_cancelHandBack = new QPushButton(QStringLiteral("Cancel return to REMOTE"), side);
    m_cancelHandBack->setObjectName(QStringLiteral("CANCELREMOTE"));
    m_cancelHandBack->setToolTip(QStringLiteral("Keep serial control ON and the keypad open"));
    // Shown only while the controller waits for the drive to return to REMOTE control, through the
    // handingBack callback.
    m_cancelHandBack->hide();
    connect(m_cancelHandBack, &QPushButton::clicked, this, [this] { m_controller.cancelHandBack(); });
    column->addWidget(m_cancelHandBack, 0, Qt::AlignLeft);
    column->addStretch(1);
    return side;
}

// For the two serial pairs this gives the green lamp; v.lamp sets the red one.
Lamp *KeypadWindow::lampFor(KeypadLamp lamp) const
{
    switch (lamp) {
    case KeypadLamp::Run:
        return m_run;
    case KeypadLamp::Forward:
        return m_fwd;
    case KeypadLamp::Reverse:
        return m_rev;
    case KeypadLamp::Fault:
        return m_fault;
    case KeypadLamp::CommSequence:
        return m_cseq;
    case KeypadLamp::CommReference:
        return m_cref;
    case KeypadLamp::Online:
        return m_online;
    }
    return nullptr;
}

void KeypadWindow::connectView()
{
    KeypadView &v = m_controller.view;
    v.lamp = [this](KeypadLamp lamp, bool on) {
        lampFor(lamp)->setOn(on);
        // The red companion shows while the serial source is not selected.
        if (lamp == KeypadLamp::CommSequence)
            m_cseqOff->setOn(!on);
        else if (lamp == KeypadLamp::CommReference)
            m_crefOff->setOn(!on);
    };
    v.communicationLost = [this](bool lost) {
        // Only hiding is done here. Showing belongs to the blink callback, and this keeps a blink
        // that ended in its visible phase from staying on screen.
        if (!lost)
            m_commLost->hide();
        // What the display and lamps show may no longer hold: greyed, and
        // the caption says so, until the drive answers again.
        for (QWidget *w : std::initializer_list<QWidget *>{m_display, m_run, m_fwd, m_rev, m_fault})
            w->setEnabled(!lost);
        for (QLabel *l : m_values)
            l->setEnabled(!lost);
        // The title changes only while shown online, so the offline mock-up keeps its OFFLINE
        // title.
        if (m_controller.state().open)
            setWindowTitle(lost ? QStringLiteral("QZ Keypad : ") + QString::fromLatin1(kNoLinkText)
                                : QStringLiteral("QZ Keypad : ONLINE"));
    };
    v.linkStatus = [this](const QString &text) { m_linkStatus->setText(text); };
    v.communicationLostBlink = [this](bool visible) { m_commLost->setVisible(visible); };
    v.mainDisplay = [this](double value, int decimals) {
        m_display->setDecimals(decimals);
        m_display->setValue(value);
    };
    v.monitorText = [this](int monitor, const QString &text) {
        if (monitor >= 1 && monitor < kKeypadDisplays)
            m_values[std::size_t(monitor - 1)]->setText(text);
    };
    v.faultPanel = [this](bool shown, const QString &shortCode, const QString &description, const QString &third) {
        m_faultShort->setText(shortCode);
        m_faultText->setText(description);
        m_faultThird->setText(third);
        m_faultPanel->setVisible(shown);
    };
    // What the user is typing or turning is not overwritten by a read.
    v.referenceText = [this](const QString &text) {
        // Text is skipped only when the entry both has the focus and holds typed text. An entry
        // left unsent after the focus moved is overwritten by the next read.
        if (m_reference->hasFocus() && m_reference->isModified())
            return;
        m_reference->setText(text);
    };
    v.knobPosition = [this](int position) {
        // A read must not move the knob under a drag or a pending pause. The blocker keeps
        // setValue from emitting valueChanged, which would call knobTurned and start the pause
        // timer, sending the read value back as a new reference.
        if (m_knob->isSliderDown() || m_knobPause->isActive())
            return;
        const QSignalBlocker quiet(m_knob);
        m_knob->setValue(position);
    };
    v.maximumText = [this](const QString &text) { m_maximum->setText(text); };
    v.unitText = [this](const QString &unit) { m_unit->setText(unit); };
    v.referenceAvailable = [this](bool available) {
        m_knob->setEnabled(available);
        m_reference->setEnabled(available);
    };
    v.serialMenu = [this](bool onEnabled, bool offEnabled) {
        command(QStringLiteral("On1"))->setEnabled(onEnabled);
        command(QStringLiteral("Off1"))->setEnabled(offEnabled);
    };
    v.runStopKeyEnabled = [this](bool enabled) { m_runStop->setEnabled(enabled); };
    v.resetKeyEnabled = [this](bool enabled) { m_reset->setEnabled(enabled); };
    v.monitorListsEnabled = [this](bool enabled) {
        for (QComboBox *list : m_lists)
            list->setEnabled(enabled);
    };
    v.signalTitles = [this](const QStringList &titles) {
        // All five lists get the same titles. The guard keeps the index changes caused by clear
        // and addItems away from setSelection.
        m_fillingLists = true;
        for (QComboBox *list : m_lists) {
            list->clear();
            list->addItems(titles);
        }
        m_fillingLists = false;
    };
    v.selection = [this](int display, int position) {
        QComboBox *list = m_lists[std::size_t(display)];
        // An equal index needs no change and no guard.
        if (list->currentIndex() == position)
            return;
        m_fillingLists = true;
        list->setCurrentIndex(position);
        m_fillingLists = false;
    };
    v.commandMessage = [this](const QString &text) { m_message->setText(text); };
    v.handingBack = [this](bool waiting) {
        m_cancelHandBack->setVisible(waiting);
        m_busy.set(waiting);
    };
    v.closeWindow = [this] { close(); };
}

int KeypadWindow::showModal()
{
    // When the window is already shown, modal or not, no second event loop is started.
    if (isVisible())
        return QDialog::Rejected;
    // Only the window type is replaced and the other flag bits are kept. Reparenting happens only
    // when something differs, since setParent hides the widget.
    const Qt::WindowFlags flags = (windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
    if (parentWidget() != m_homeParent || windowFlags() != flags)
        setParent(m_homeParent, flags);
    setModal(true);
    return exec();
}

void KeypadWindow::showNonModal()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Over the polling window that opened it: a window beside a modal one
    // would take no input.
    QWidget *over = QApplication::activeModalWidget();
    // When the keypad itself is the active modal widget, it falls back to its home parent instead
    // of owning itself.
    QWidget *owner = over && over != this ? over : m_homeParent;
    // A tool window stays above the window it belongs to, also after a
    // message box of that window took the focus: the RUN lamp stays in sight.
    const Qt::WindowFlags flags = (windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool;
    if (parentWidget() != owner || windowFlags() != flags)
        setParent(owner, flags);
    setModal(false);
    show();
    raise();
    activateWindow();
}

void KeypadWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown again while still open (see hideEvent): nothing to start afresh.
    if (!event->spontaneous() && !m_controller.state().open)
        FormShow();
}

void KeypadWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Hidden without closing (the polling window it sits over went away
    // after the close question kept it open): a keypad that still holds the
    // drive must stay in sight.
    if (!event->spontaneous() && m_controller.state().open && !m_controller.state().closing) {
        // Deferred until the hide and the owner's teardown have finished, then checked again. The
        // window goes back under its home parent, because the owner may be gone, and setParent
        // leaves it hidden, so show follows.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() || !m_controller.state().open)
                return;
            setParent(m_homeParent, windowFlags());
            show();
        });
    }
}

void KeypadWindow::FormShow()
{
    const AppState &st = appState();
    // The panel's own offline switch and a closed link both give the offline mock-up.
    const bool offline = st.PanelOffline || !st.Online;
    setWindowTitle(offline ? QStringLiteral("QZ Keypad : OFFLINE") : QStringLiteral("QZ Keypad : ONLINE"));
    // A message from an earlier session is cleared before the controller starts the new one.
    m_message->clear();
    m_controller.activate(offline);
    fillNodeList();
}

void KeypadWindow::fillNodeList()
{
    const AppState &st = appState();
    // Network scanning and node choice are offered only on a non-single connection that is online
    // and not in the offline panel.
    const bool network = st.ConnectionKind != Connection::Single && st.Online && !st.PanelOffline;
    for (const char *n : {"ScanNetw", "SHOWNW"})
        command(QString::fromLatin1(n))->setEnabled(network);
    m_node->setEnabled(network);
    // The combo stays silent while it is cleared and refilled.
    const QSignalBlocker quiet(m_node);
    m_node->clear();
    if (network && !st.NetworkScanned
        && AskYesNo(QString::fromLatin1(kNetworkNotScannedQuestion), PromptKind::Confirmation) && m_hooks.scanNetwork)
        m_hooks.scanNetwork();
    // appState is read again because the scan just offered may have set NetworkScanned.
    if (!network || !appState().NetworkScanned) {
        m_node->showNoNetwork();
        return;
    }
    m_node->showNodes(FoundNodeAddresses(), NodeComboBox::Fallback::First);
}

void KeypadWindow::STOP2MouseDown()
{
    m_controller.runStopKey();
}

void KeypadWindow::DOWNKEYMouseDown()
{
    m_controller.resetKey();
}

void KeypadWindow::UPKEYMouseDown()
{
    m_controller.monitorUpKey();
}

void KeypadWindow::DIRKEYMouseDown()
{
    m_controller.directionKey();
}

void KeypadWindow::On1Click()
{
    m_controller.serialOn();
}

void KeypadWindow::Off1Click()
{
    m_controller.serialOff();
}

void KeypadWindow::ExitClick()
{
    close();
}

void KeypadWindow::HELPClick()
{
    Get_Help(QStringLiteral("Keypad"));
}

void KeypadWindow::ScanNetwClick()
{
    // Never in the middle of an update: the scan would talk over it.
    m_controller.whenIdle([this] {
        m_controller.updateTimer()->stop();
        if (m_hooks.scanNetwork)
            m_hooks.scanNetwork();
        if (appState().NetworkScanned) {
            fillNodeList();
            // Refilling the list does not emit activated, so the controller is told about the node
            // now shown.
            m_controller.selectNode(m_node->address());
        }
        if (m_controller.state().open)
            m_controller.updateTimer()->start();
    });
}

void KeypadWindow::SHOWNWClick()
{
    if (m_hooks.showNetwork)
        m_hooks.showNetwork();
}

void KeypadWindow::NODE1Change(int index)
{
    m_controller.selectNode(m_node->addressAt(index));
}

void KeypadWindow::reject()
{
    // Every way of closing (close box, Exit, Escape, a polling window
    // closing it) comes here, so none skips the question.
    if (m_controller.state().updating) {
        m_controller.whenIdle([this] { close(); });
        return;
    }
    // The flag is read and cleared in one step, so a later close by other means is not taken for a
    // poller's.
    const bool byPoller = std::exchange(m_closingForPoller, false);
    // False keeps the window open: the question was refused, or the wait for REMOTE control is
    // running.
    if (!m_controller.closeQuery(byPoller))
        return;
    // Only once the query allows it does the controller give the link back. The bar layout is then
    // saved and the dialog hides.
    m_controller.deactivate();
    saveBarLayout();
    QDialog::reject();
}

void KeypadWindow::closeForPoller()
{
    // close reaches reject through the dialog's close event within this call, so the flag is seen
    // there. Resetting it afterwards covers a close that did not reach the question.
    m_closingForPoller = true;
    close();
    m_closingForPoller = false;
}

void KeypadWindow::saveBarLayout()
{
    // The same path is used by restoreBarLayout, so a layout saved here comes back at the next
    // construction.
    SaveBarLayout(*m_frame, QString::fromLatin1(kKeypadMenuPath));
}

void KeypadWindow::restoreBarLayout()
{
    RestoreBarLayout(*m_frame, QString::fromLatin1(kKeypadMenuPath));
}
