#pragma once
// INITMODE, the initialise window: the default voltage class at the first start, or
// the factory-default class written to a drive.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class InitialiseDriveWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { DefaultClass, Drive };

    explicit InitialiseDriveWindow(QWidget *parent = nullptr);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }
    // 0 = 50 Hz, 1 = 60 Hz; meaningful when not cancelled.
    int chosenClass() const { return m_class; }
    bool cancelled() const { return m_cancelled; }

    // Drive mode, modal: the class to restore, or -1 when cancelled.
    int ExecuteDriveMode();
    // Default-class mode, modal.
    void ExecuteDefaultClassMode();

public Q_SLOTS:
    void AcceptClick();
    void F3OKClick();
    void CancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    Mode m_mode = Mode::Drive;
    int m_class = 1;
    bool m_cancelled = true;
    QRadioButton *m_50 = nullptr;
    QRadioButton *m_60 = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_address = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_initialize = nullptr;
    QPushButton *m_cancel = nullptr;
};
