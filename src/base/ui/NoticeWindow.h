#pragma once
// ShowMessageBB, the notice window: one line of text and a Close button.

#include <QDialog>

class QLabel;

class NoticeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit NoticeWindow(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_label = nullptr;
};

// Shows the notice window modally with the text.
void ShowNotice(const QString &text);
// Tests replace the window with a recorder.
void setNoticeHandler(void (*handler)(const QString &text));
