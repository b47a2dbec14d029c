#pragma once
// Warning, the warning shown before the keypad takes control of a drive.

#include <QDialog>

class QCheckBox;

class KeypadWarningWindow : public QDialog
{
    Q_OBJECT
public:
    explicit KeypadWarningWindow(QWidget *parent = nullptr);
    QCheckBox *hideBox() const { return m_box; }

public Q_SLOTS:
    void CloseBClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QCheckBox *m_box = nullptr;
};
