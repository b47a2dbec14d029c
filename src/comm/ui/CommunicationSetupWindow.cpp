/*
 * This is the modal dialog that edits the serial and Ethernet link settings and opens the link
 * with them. Each time it is shown, the stored settings replace currentCommSettings() and fill the
 * controls. Accept copies the controls back through takeOverControls, reopens the link in
 * applySettings, then saves. Cancel reloads the stored settings and returns to the online state
 * recorded at show time. Test opens a trial link and reads one drive register ten times, filling
 * the progress bar. An event filter on the edits blocks non-digit keys and clamps each value when
 * focus leaves it.
 */
#include "CommunicationSetupWindow.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/Wait.h"
#include "base/ui/Help.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Puts the edit, an "ms." label and a stretch in one row, so the field keeps its fixed width
// inside the form.
QWidget *withUnit(QLineEdit *edit, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    l->addWidget(new QLabel(QStringLiteral("ms."), w));
    l->addStretch(1);
    return w;
}

// The stored unit is 10 ms: the label says so and the time follows the typing.
QWidget *withResponseTime(QLineEdit *edit, const CommRange &range, QWidget *parent)
{
    // Builds the row of edit, unit label and a computed time label. The two labels take the edit's
    // object name plus "Unit" and "Time", so they can be found by name.
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    auto *unit = new QLabel(QString::fromLatin1(kResponseDelayUnit), w);
    unit->setObjectName(edit->objectName() + QStringLiteral("Unit"));
    l->addWidget(unit);
    auto *time = new QLabel(w);
    time->setObjectName(edit->objectName() + QStringLiteral("Time"));
    // Wide enough for the longest text, so the row does not jump while typing.
    const QString widest = ResponseTimeText(QString::number(range.maximum + 1), range);
    time->setMinimumWidth(time->fontMetrics().horizontalAdvance(widest));
    l->addWidget(time);
    l->addStretch(1);
    // textChanged also fires on setText, so loading settings into the edit refreshes the time
    // label too; until the first change, the label is empty.
    QObject::connect(edit, &QLineEdit::textChanged, time,
                     [time, range](const QString &text) { time->setText(ResponseTimeText(text, range)); });
    return w;
}
} // namespace

CommunicationSetupWindow::CommunicationSetupWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SerialSetup"));
    setWindowTitle(QStringLiteral("Communications Setup"));
    setModal(true);
    InstallDriveErrorHandler();

    auto *outer = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // The tab index is the medium: 0 is Serial and 1 is Ethernet, in this order. page(),
    // LoadCommSettingsIntoControls and takeOverControls all rely on it.
    m_pages->addTab(buildSerialPage(), QStringLiteral("Serial"));
    m_pages->addTab(buildEthernetPage(), QStringLiteral("Ethernet"));
    outer->addWidget(m_pages, 1);

    auto *test = new QGroupBox(QStringLiteral("Test Communications"), this);
    auto *t = new QHBoxLayout(test);
    m_address = numericEdit(QStringLiteral("Address"), 3);
    m_address->setToolTip(QStringLiteral("Address used for Test Communications Option"));
    t->addWidget(new QLabel(QStringLiteral("Station Number (C49)"), test));
    t->addWidget(m_address);
    m_test = new QPushButton(QStringLiteral("&Test"), test);
    m_test->setObjectName(QStringLiteral("TestCom"));
    t->addWidget(m_test);
    m_testBar = new QProgressBar(test);
    m_testBar->setObjectName(QStringLiteral("PBar1"));
    m_testBar->setRange(0, 100);
    m_testBar->setTextVisible(false);
    t->addWidget(m_testBar, 1);
    m_percent = new QLabel(QStringLiteral("0 %"), test);
    m_percent->setObjectName(QStringLiteral("Perc"));
    m_percent->setMinimumWidth(48);
    t->addWidget(m_percent);
    outer->addWidget(test);
    m_testStatus = new QLabel(this);
    m_testStatus->setObjectName(QStringLiteral("TestStatus"));
    m_testStatus->setWordWrap(true);
    outer->addWidget(m_testStatus);

    auto *buttons = new QHBoxLayout();
    m_help = new QPushButton(QStringLiteral("&Help"), this);
    m_help->setObjectName(QStringLiteral("Help"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel - Close Comm."), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_ok = new QPushButton(QStringLiteral("&Accept - Open Comm."), this);
    m_ok->setObjectName(QStringLiteral("OkBtn"));
    m_ok->setDefault(true);
    // Only Accept reacts to Enter; the other buttons are not auto-default, so Enter in an edit
    // cannot start a test or close the link.
    for (QPushButton *b : {m_help, m_cancel, m_test})
        b->setAutoDefault(false);
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    outer->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CommunicationSetupWindow::OkBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &CommunicationSetupWindow::CancelClick);
    connect(m_test, &QPushButton::clicked, this, &CommunicationSetupWindow::TestComClick);
    connect(m_help, &QPushButton::clicked, this, &CommunicationSetupWindow::HelpClick);
    // These connections need the controls that buildSerialPage created above, so they must follow
    // it. activated fires only on a choice by the user, not on setCurrentIndex, so filling the
    // controls never triggers the stop-bit and parity linking.
    connect(m_echo, &QCheckBox::clicked, this, &CommunicationSetupWindow::EchoBClick);
    connect(m_stopBits, &QComboBox::activated, this, &CommunicationSetupWindow::StopBitsChange);
    connect(m_parity, &QComboBox::activated, this, &CommunicationSetupWindow::ParityChange);
    resize(660, 420);
}

CommunicationSetupWindow::~CommunicationSetupWindow()
{
    // The link is closed when the window is destroyed, whatever Accept or Cancel left open.
    modbusMaster().Close();
}

// Every field made here gets the window's event filter, which lets only digits through and clamps
// the value when focus leaves.
QLineEdit *CommunicationSetupWindow::numericEdit(const QString &name, int maxLength)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setFixedWidth(70);
    e->installEventFilter(this);
    return e;
}

QWidget *CommunicationSetupWindow::buildSerialPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);

    auto *left = new QVBoxLayout();
    auto *type = new QGroupBox(QStringLiteral("Connection Type"), page);
    auto *tl = new QVBoxLayout(type);
    m_rs232 = new QRadioButton(QStringLiteral("Direct Link (RS232 Single Drive)"), type);
    m_rs232->setObjectName(QStringLiteral("Rs232L"));
    m_rs422 = new QRadioButton(QStringLiteral("Multi-Drop (RS422 Network)"), type);
    m_rs422->setObjectName(QStringLiteral("Rs422L"));
    m_rs485 = new QRadioButton(QStringLiteral("Multi-Drop (RS485 Network)"), type);
    m_rs485->setObjectName(QStringLiteral("Rs485L"));
    m_rs232->setChecked(true);
    tl->addWidget(m_rs232);
    tl->addWidget(m_rs422);
    tl->addWidget(m_rs485);
    left->addWidget(type);

    auto *portBox = new QGroupBox(QStringLiteral("Communications Port"), page);
    auto *pl = new QVBoxLayout(portBox);
    m_port = new QComboBox(portBox);
    m_port->setObjectName(QStringLiteral("ComPort"));
    // NoInsert keeps typed paths out of the list, so findText in takeOverControls matches only
    // ports the system listed.
    m_port->setEditable(true); // a device path can be typed, e.g. a pty
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setToolTip(QStringLiteral("Serial device, or type its path"));
    pl->addWidget(m_port);
    m_rts = new QCheckBox(QStringLiteral("RTS Control"), portBox);
    m_rts->setObjectName(QStringLiteral("Usb"));
    m_rts->setToolTip(QStringLiteral("Check when using an additional RS232 converter"));
    m_echo = new QCheckBox(QStringLiteral("Echo Back Suppression"), portBox);
    m_echo->setObjectName(QStringLiteral("EchoB"));
    m_echo->setToolTip(QStringLiteral("Software handles echo back information"));
    pl->addWidget(m_rts);
    pl->addWidget(m_echo);
    left->addWidget(portBox);
    left->addStretch(1);
    layout->addLayout(left, 1);

    auto *line = new QGroupBox(QStringLiteral("Serial Line"), page);
    auto *form = new QFormLayout(line);
    m_baud = new QComboBox(line);
    m_baud->setObjectName(QStringLiteral("BaudR"));
    m_baud->addItems(baudRateTexts());
    m_stopBits = new QComboBox(line);
    m_stopBits->setObjectName(QStringLiteral("StopBits"));
    m_stopBits->addItems(stopBitTexts());
    m_parity = new QComboBox(line);
    m_parity->setObjectName(QStringLiteral("Parity"));
    m_parity->addItems(parityTexts());
    m_dataFormat = new QComboBox(line);
    m_dataFormat->setObjectName(QStringLiteral("DataFormat"));
    // Index 0 is 8 bits and index 1 is 7 bits; fillSerialControls and takeOverControls use the
    // same mapping.
    m_dataFormat->addItems({QStringLiteral("8 Bits"), QStringLiteral("7 Bits")});
    m_transmit = numericEdit(QStringLiteral("Transmit_Delay"), 3);
    // Four characters cover the 5 to 2000 range that takeOverControls accepts.
    m_response = numericEdit(QStringLiteral("Response"), 4);
    form->addRow(QStringLiteral("Baud Rate Setting (C50)"), m_baud);
    form->addRow(QStringLiteral("Stop Bit Selection (C51)"), m_stopBits);
    form->addRow(QStringLiteral("Parity Selection (C52)"), m_parity);
    form->addRow(QStringLiteral("Data Format (C53)"), m_dataFormat);
    form->addRow(QStringLiteral("Transmission Delay"), withUnit(m_transmit, line));
    form->addRow(QStringLiteral("Response Delay"), withResponseTime(m_response, kRangeResponse, line));
    auto *right = new QVBoxLayout();
    right->addWidget(line);
    right->addStretch(1);
    layout->addLayout(right, 1);
    return page;
}

QWidget *CommunicationSetupWindow::buildEthernetPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    auto *type = new QGroupBox(QStringLiteral("Connection Type"), page);
    auto *tl = new QVBoxLayout(type);
    m_ipSingle = new QRadioButton(QStringLiteral("Direct IP (Ethernet Single Drive)"), type);
    m_ipSingle->setObjectName(QStringLiteral("optModbTcp"));
    m_ipMulti = new QRadioButton(QStringLiteral("Multi-Drop (Ethernet Network)"), type);
    m_ipMulti->setObjectName(QStringLiteral("optModbTcp_Mult"));
    m_ipSingle->setChecked(true);
    tl->addWidget(m_ipSingle);
    tl->addWidget(m_ipMulti);
    auto *left = new QVBoxLayout();
    left->addWidget(type);
    left->addStretch(1);
    layout->addLayout(left, 1);

    auto *net = new QGroupBox(QStringLiteral("Ethernet"), page);
    auto *form = new QFormLayout(net);
    // Not made by numericEdit, because the event filter must also let '.' through for this field;
    // it still installs the filter so the address is rebuilt when focus leaves.
    m_ip = new QLineEdit(net);
    m_ip->setObjectName(QStringLiteral("IpAddr"));
    m_ip->setMaxLength(20);
    m_ip->installEventFilter(this);
    m_tcpPort = numericEdit(QStringLiteral("FixedPort502"), 5);
    m_protocol = new QComboBox(net);
    m_protocol->setObjectName(QStringLiteral("cboModbTcp_Medm"));
    m_protocol->addItems({QStringLiteral("Modbus TCP"), QStringLiteral("Modbus over TCP")});
    m_transmitIp = numericEdit(QStringLiteral("Transmit_Delay_Ip"), 4);
    m_responseIp = numericEdit(QStringLiteral("Response_Delay_Ip"), 4);
    form->addRow(QStringLiteral("IP Address"), m_ip);
    form->addRow(QStringLiteral("Port"), m_tcpPort);
    form->addRow(QStringLiteral("Protocol"), m_protocol);
    form->addRow(QStringLiteral("Transmission Delay"), withUnit(m_transmitIp, net));
    form->addRow(QStringLiteral("Response Delay"), withResponseTime(m_responseIp, kRangeTcpResponse, net));
    auto *right = new QVBoxLayout();
    right->addWidget(net);
    right->addStretch(1);
    layout->addLayout(right, 1);
    return page;
}

CommPage CommunicationSetupWindow::page() const
{
    return CommPage(m_pages->currentIndex());
}

// The current text survives the refill, so a typed device path is not lost. The names are sorted
// by system location, the same order SerialTransport::portNameFor counts through.
void CommunicationSetupWindow::refreshPorts()
{
    const QString current = m_port->currentText();
    m_port->clear();
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    names.sort();
    m_port->addItems(names);
    m_port->setEditText(current);
}

void CommunicationSetupWindow::LoadCommSettingsIntoControls()
{
    // Overwrites the settings in use with the stored ones; the controls only show what was saved,
    // not unsaved edits.
    CommSettings &s = currentCommSettings();
    // The drive address in use is left to Accept: on a network it is the
    // node picked there, which showing the window must not change.
    s = LoadCommSettings();
    m_protocol->setCurrentIndex(s.TcpProtocol);
    // This selects the tab, and so the medium Accept will use.
    m_pages->setCurrentIndex(s.Medium);
    m_tcpPort->setText(QString::number(s.TcpPort));
    m_ip->setText(s.TcpHost);
    m_responseIp->setText(QString::number(s.TcpResponseTimeout));
    m_transmitIp->setText(QString::number(s.TcpRequestDelay));
    (s.EthernetMultiDrop ? m_ipMulti : m_ipSingle)->setChecked(true);
    (s.SerialType == 2 ? m_rs485 : s.SerialType == 1 ? m_rs422 : m_rs232)->setChecked(true);
}

void CommunicationSetupWindow::fillSerialControls()
{
    const CommSettings &s = currentCommSettings();
    m_baud->setCurrentIndex(s.BaudIndex);
    m_address->setText(QString::number(s.Address));
    m_response->setText(QString::number(s.ResponseDelay));
    m_transmit->setText(QString::number(s.TransmissionDelay));
    m_rts->setChecked(s.RtsControl);
    m_echo->setChecked(s.EchoBack);
    m_parity->setCurrentIndex(s.ParityIndex);
    refreshPorts();
    // The port is chosen in this order: a stored name, then a stored index that is still inside
    // the refreshed list, then an empty field.
    if (!s.PortName.isEmpty())
        m_port->setEditText(s.PortName);
    else if (s.PortIndex < m_port->count())
        m_port->setCurrentIndex(s.PortIndex);
    else
        m_port->setEditText(QString());
    // StopBits 1 or 2 selects index 0 or 1; any other stored value leaves index 0. For example, 2
    // gives index 1.
    m_stopBits->setCurrentIndex(0);
    if (s.StopBits == 1 || s.StopBits == 2)
        m_stopBits->setCurrentIndex(s.StopBits - 1);
    m_dataFormat->setCurrentIndex(s.DataBits == 7 ? 1 : 0);
}

void CommunicationSetupWindow::showEvent(QShowEvent *event)
{
    LoadCommSettingsIntoControls();
    fillSerialControls();
    // Recorded before anything changes, so Cancel knows whether to reopen the link or close it.
    m_wasOnline = appState().Online;
    m_testBar->setValue(0);
    m_percent->setText(QStringLiteral("0 %"));
    QDialog::showEvent(event);
}

void CommunicationSetupWindow::takeOverControls(CommSettings &s) const
{
    s.BaudIndex = m_baud->currentIndex();
    s.RtsControl = m_rts->isChecked();
    s.EchoBack = m_echo->isChecked();
    s.ParityIndex = m_parity->currentIndex();
    const QString portText = m_port->currentText().trimmed();
    const int index = m_port->findText(portText);
    // A typed path that the list does not contain stores index 0; a listed one stores its
    // position, capped at kRangePort.maximum.
    s.PortIndex = index >= 0 ? qMin(index, kRangePort.maximum) : 0;
    s.PortName = portText;
    s.StopBits = m_stopBits->currentIndex() + 1;
    s.DataBits = m_dataFormat->currentIndex() == 1 ? 7 : 8;
    int v = 0;
    // Out-of-range or non-numeric input falls back to 10 rather than being clamped: "3" becomes
    // 10, not 5. The transmission delay takes 0 to 100 the same way.
    s.ResponseDelay = SettingsStore::parseInteger(m_response->text(), &v) && v >= 5 && v <= 2000 ? v : 10;
    s.TransmissionDelay = SettingsStore::parseInteger(m_transmit->text(), &v) && v >= 0 && v <= 100 ? v : 10;
    s.Medium = m_pages->currentIndex();
    s.SerialType = m_rs485->isChecked() ? 2 : m_rs422->isChecked() ? 1 : 0;
    s.EthernetMultiDrop = m_ipMulti->isChecked();
    s.TcpProtocol = m_protocol->currentIndex();
    s.TcpHost = m_ip->text().trimmed();
    // The TCP fields are clamped to their ranges instead of being reset to a fallback.
    s.TcpPort = ClampNumericText(m_tcpPort->text(), kRangeTcpPort).toInt();
    s.TcpRequestDelay = ClampNumericText(m_transmitIp->text(), kRangeTcpRequestDelay).toInt();
    s.TcpResponseTimeout = ClampNumericText(m_responseIp->text(), kRangeTcpResponse).toInt();
}

bool CommunicationSetupWindow::applySettings()
{
    AppState &st = appState();
    CommSettings &s = currentCommSettings();
    int address = 0;
    // The station number must lie between 1 and 254.
    const bool addressOk = SettingsStore::parseInteger(m_address->text(), &address) && address >= 1 && address <= 254;
    // On a bad address, the controls are not copied and the link is not touched. The code below
    // still sets the connection kind, refreshes the link display and returns true, so Accept goes
    // on to save and close.
    if (!addressOk) {
        QApplication::beep();
        ShowMessage(PromptKind::Warning, QStringLiteral("Address ranges from 1 - MAX_INVERTER_NETWORK"));
        m_address->setText(QString::number(s.Address));
        // Nothing is taken over and the link stays as it is.
    } else {
        // A node picked on a scanned network stays the drive written to
        // while the link leads to the same network; otherwise the pick
        // names no known drive and the station number takes over.
        const CommSettings before = s;
        // Read before the link is reopened, because going offline may clear LinkOpen.
        const bool wasScanned = st.LinkOpen && st.NetworkScanned;
        takeOverControls(s);
        s.Address = address;
        const bool keepNode = wasScanned && SameNetwork(before, s);
        if (st.LinkOpen) {
            // The old link is closed and given 20 ms before the new one opens on what may be the
            // same device.
            GoOffline();
            Pause(20);
        }
        GoOnline(BuildModbusSettings(s, page()));
        if (keepNode && st.LinkOpen) {
            st.NetworkScanned = true;
        } else {
            st.NodeAddress = quint16(address);
            st.NetworkScanned = false;
        }
        if (!st.LinkOpen) {
            // Below the question: why the port did not open and what to do.
            const QString why = QString(modbusMaster().OpenError).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Answering anything but Yes returns false and leaves the dialog open. Yes keeps the
            // settings with the link offline and logs that.
            if (prompter().askWithDetail(PromptKind::Error, QStringLiteral("Communication port not opened!, Ignore?"),
                                         Yes | No, PromptDetail{why})
                != Yes)
                return false;
            AppendEventLog(QStringLiteral("Communication OFFLINE, Invalid communication port selected"));
        }
    }
    st.ConnectionKind = IsNetworkConnection(s, page()) ? Connection::Network : Connection::Single;
    ShowLinkState();
    if (st.LinkOpen)
        AppendEventLog(OnlineLogLine(s, page()));
    return true;
}

void CommunicationSetupWindow::OkBtnClick()
{
    if (!applySettings())
        return;
    // A failed save is reported, but the dialog still closes with the new settings in use.
    if (!SaveCommSettings(currentCommSettings())) {
        QApplication::beep();
        ShowMessage(PromptKind::Error, QStringLiteral("Not possible to save serial setup to disk!"));
    }
    accept();
}

void CommunicationSetupWindow::CancelClick()
{
    LoadCommSettingsIntoControls();
    fillSerialControls();
    // Returning to the stored settings means reopening the link with them if it was online at show
    // time, or closing a link that a test or an earlier Accept opened.
    if (m_wasOnline) {
        // Back to the connection that was there when the window opened.
        if (!applySettings())
            return;
    } else if (appState().LinkOpen) {
        GoOffline();
    }
    // The base reject is called directly; the override below would call CancelClick again.
    QDialog::reject();
}

void CommunicationSetupWindow::reject()
{
    // Escape and the title-bar close button go through CancelClick, so they restore the link as
    // the Cancel button does.
    CancelClick();
}

void CommunicationSetupWindow::TestComClick()
{
    AppState &st = appState();
    CommSettings &s = currentCommSettings();
    m_testBar->setValue(0);
    m_percent->setText(QStringLiteral("0 %"));
    // All four buttons stay disabled until the reads end, so none can be clicked during the test.
    for (QPushButton *b : {m_ok, m_cancel, m_help, m_test})
        b->setEnabled(false);
    // The test runs with what the window shows; of that it keeps only RTS,
    // echo and the two delays.
    CommSettings trial = s;
    // The trial settings open the link, so port, baud and the rest are used only for this test.
    // The link stays open with them afterwards, until Accept or Cancel.
    takeOverControls(trial);
    s.RtsControl = trial.RtsControl;
    s.EchoBack = trial.EchoBack;
    s.ResponseDelay = trial.ResponseDelay;
    s.TransmissionDelay = trial.TransmissionDelay;
    if (st.LinkOpen) {
        GoOffline();
        Pause(20);
    }
    GoOnline(BuildModbusSettings(trial, page()));
    if (!st.LinkOpen)
        m_testStatus->setText(QString(modbusMaster().OpenError).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    if (st.LinkOpen) {
        int address = 0;
        // Text that does not parse falls back to the saved address, with no range check.
        if (!SettingsStore::parseInteger(m_address->text(), &address))
            address = s.Address;
        // A silent drive takes the whole retry cycle per read: show that
        // something is going on, and where.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_testStatus->setText(QStringLiteral("Reading drive address %1 ...").arg(address));
        // Ten reads of one register, each worth 10 %. The first failed read ends the loop: if the
        // third fails, the bar stays at 20 %.
        for (int i = 1; i <= 10; ++i) {
            quint16 value = 0;
            if (!ReadDriveRegister(address, DriveRegister::AccelerationTime, value))
                break;
            m_testBar->setValue(i * 10);
            m_percent->setText(QString::number(i * 10) + QStringLiteral(" %"));
        }
        m_testStatus->clear();
        QApplication::restoreOverrideCursor();
    }
    for (QPushButton *b : {m_ok, m_cancel, m_help, m_test})
        b->setEnabled(true);
}

void CommunicationSetupWindow::HelpClick()
{
    Get_Help(QStringLiteral("Communication_Setup"));
}

void CommunicationSetupWindow::EchoBClick()
{
    // This takes effect in the settings in use at once, without Accept, and Cancel's reload is
    // what undoes it.
    currentCommSettings().EchoBack = m_echo->isChecked();
}

void CommunicationSetupWindow::StopBitsChange(int index)
{
    // The guard stops the two handlers from setting each other off.
    if (m_linking)
        return;
    m_linking = true;
    // The serial frame stays eleven bits long.
    m_parity->setCurrentIndex(index == 1 ? 0 : 2);
    m_linking = false;
}

void CommunicationSetupWindow::ParityChange(int index)
{
    if (m_linking)
        return;
    m_linking = true;
    // Parity index 0 picks stop-bit index 1; any other parity picks index 0.
    m_stopBits->setCurrentIndex(index == 0 ? 1 : 0);
    m_linking = false;
}

void CommunicationSetupWindow::AddressExit()
{
    m_address->setText(ClampNumericText(m_address->text(), kRangeAddress));
}

void CommunicationSetupWindow::ResponseExit()
{
    m_response->setText(ClampNumericText(m_response->text(), kRangeResponse));
}

void CommunicationSetupWindow::Transmit_DelayExit()
{
    m_transmit->setText(ClampNumericText(m_transmit->text(), kRangeTransmission));
}

void CommunicationSetupWindow::Response_Delay_IpExit()
{
    m_responseIp->setText(ClampNumericText(m_responseIp->text(), kRangeTcpResponse));
}

void CommunicationSetupWindow::Transmit_Delay_IpExit()
{
    m_transmitIp->setText(ClampNumericText(m_transmitIp->text(), kRangeTcpRequestDelay));
}

void CommunicationSetupWindow::FixedPort502Exit()
{
    m_tcpPort->setText(ClampNumericText(m_tcpPort->text(), kRangeTcpPort));
}

void CommunicationSetupWindow::IpAddrExit()
{
    // The text is rebuilt by RebuildIpAddress, with kFormDefaultHost passed as its fallback.
    m_ip->setText(RebuildIpAddress(m_ip->text(), QString::fromLatin1(kFormDefaultHost)));
}

bool CommunicationSetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Only the first character of printable key text is checked. Backspace, arrows and other
        // keys with no printable text pass through.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const QChar c = text.at(0);
            const bool allowed = c.isDigit() || (edit == m_ip && c == QLatin1Char('.'));
            // Returning true swallows the key, so the edit never receives it.
            if (!allowed)
                return true;
        }
    } else if (edit && event->type() == QEvent::FocusOut) {
        // Each edit is clamped, or rebuilt for the IP address, when focus leaves it. Any other
        // watched edit is left as typed.
        if (edit == m_address)
            AddressExit();
        else if (edit == m_response)
            ResponseExit();
        else if (edit == m_transmit)
            Transmit_DelayExit();
        else if (edit == m_responseIp)
            Response_Delay_IpExit();
        else if (edit == m_transmitIp)
            Transmit_Delay_IpExit();
        else if (edit == m_tcpPort)
            FixedPort502Exit();
        else if (edit == m_ip)
            IpAddrExit();
    }
    // Focus-out events are not consumed, so the edit still handles them itself.
    return QDialog::eventFilter(watched, event);
}
