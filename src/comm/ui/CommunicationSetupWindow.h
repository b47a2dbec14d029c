/*
 * Declares the modal communications setup dialog, with a tab widget that holds a serial page and
 * an Ethernet page, each made by its own build method. The comm settings are loaded into the
 * controls, and on accept takeOverControls copies them back through applySettings. The field slots
 * whose names end in Exit, and the stop-bit and parity handlers, react to single controls. The
 * test button drives the progress bar, the percent label and the status label.
 */
#pragma once
// SerialSetup: "Communications Setup": serial or Ethernet link, address and timing; opens
// and closes the link and tests it.

#include "comm/CommSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

class CommunicationSetupWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CommunicationSetupWindow(QWidget *parent = nullptr);
    ~CommunicationSetupWindow() override;

    // Reports which of the CommPage pages the dialog is on.
    CommPage page() const;

public Q_SLOTS:
    void OkBtnClick();
    void CancelClick();
    void TestComClick();
    void HelpClick();
    void EchoBClick();
    void StopBitsChange(int index);
    void ParityChange(int index);
    void AddressExit();
    void ResponseExit();
    void Transmit_DelayExit();
    void Response_Delay_IpExit();
    void Transmit_Delay_IpExit();
    void FixedPort502Exit();
    void IpAddrExit();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override; // Escape = Cancel

private:
    QWidget *buildSerialPage();
    QWidget *buildEthernetPage();
    void LoadCommSettingsIntoControls();
    void fillSerialControls();
    // Accept steps 1 to 6; false when the user chose to stay in the window.
    bool applySettings();
    // Writes the control values into s; const, so the dialog's own state stays unchanged.
    void takeOverControls(CommSettings &s) const;
    void refreshPorts();
    // Makes a line edit with the given object name that takes at most maxLength characters.
    QLineEdit *numericEdit(const QString &name, int maxLength);

    QTabWidget *m_pages = nullptr;
    QRadioButton *m_rs232 = nullptr;
    QRadioButton *m_rs422 = nullptr;
    QRadioButton *m_rs485 = nullptr;
    QComboBox *m_port = nullptr;
    QComboBox *m_baud = nullptr;
    QComboBox *m_stopBits = nullptr;
    QComboBox *m_parity = nullptr;
    QComboBox *m_dataFormat = nullptr;
    QCheckBox *m_rts = nullptr;
    QCheckBox *m_echo = nullptr;
    QLineEdit *m_transmit = nullptr;
    QLineEdit *m_response = nullptr;
    QLineEdit *m_address = nullptr;
    QRadioButton *m_ipSingle = nullptr;
    QRadioButton *m_ipMulti = nullptr;
    QLineEdit *m_ip = nullptr;
    QLineEdit *m_tcpPort = nullptr;
    QComboBox *m_protocol = nullptr;
    QLineEdit *m_transmitIp = nullptr;
    QLineEdit *m_responseIp = nullptr;
    QPushButton *m_test = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QProgressBar *m_testBar = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_testStatus = nullptr;
    // Whether the link was online; kept across the dialog.
    bool m_wasOnline = false;
    bool m_linking = false; // the stop-bit and parity choices follow each other
};
