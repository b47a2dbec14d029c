#pragma once
// WinV: "Automatic drive recognition": the model and firmware an identification found.

#include <QDialog>

class QCheckBox;
class QLabel;

class DriveRecognitionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DriveRecognitionWindow(QWidget *parent = nullptr);
    void setDriveAddress(int address);
    void setModelName(const QString &name);
    void setFirmwareNumber(int flashNumber); // shown / 10 with one decimal
    QLabel *addressLabel() const { return m_address; }
    QLabel *modelLabel() const { return m_model; }
    QLabel *firmwareLabel() const { return m_firmware; }
    QCheckBox *hideBox() const { return m_box; }

public Q_SLOTS:
    void CloseBClick();

private:
    QLabel *m_address = nullptr;
    QLabel *m_model = nullptr;
    QLabel *m_firmware = nullptr;
    QCheckBox *m_box = nullptr;
};
