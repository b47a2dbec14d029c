#pragma once
// CTRLMETH, the drive selection window: pick the drive model and software version by
// hand, or scan the connected drive for them.

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

class DriveSelectionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DriveSelectionWindow(QWidget *parent = nullptr);

    QComboBox *flashList() const { return m_flash; }
    QComboBox *modelList() const { return m_model; }

    // Opens the communication setup when Scan finds the program off line;
    // set by the main window.
    std::function<void()> openCommunicationSetup;

    // The automatic scan after connecting: the scan and Accept without
    // showing the window.
    void ScanAndAccept();

public Q_SLOTS:
    void SCANDRIVEClick();
    void CTRLOKClick();
    void CANCELClick();
    void HELPClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void fillLists();
    void showSelection();
    void setControlsEnabled(bool enabled);

    QComboBox *m_flash = nullptr;
    QComboBox *m_model = nullptr;
    QPushButton *m_scan = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    bool m_syncing = false;
};
