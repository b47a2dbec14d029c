#pragma once
// UserInformation2: "Report Information": a free text printed by the trend report. It lives
// only in this window's memo and stays there however the window closes.

#include <QDialog>

class LimitedMemo;
class QPushButton;

class ReportInformationWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ReportInformationWindow(QWidget *parent = nullptr);

    // The memo's lines, for the report's "UserInfo" field.
    QStringList reportLines() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    LimitedMemo *m_memo = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_cancel = nullptr;
};
