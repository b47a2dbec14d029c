#pragma once
// The "Event Log" panel (InfoC) at the bottom of the main window: a read-only
// view of the event log with open, save, print, copy and clear buttons.

#include <QFrame>

class QPlainTextEdit;
class QToolButton;

class EventLogPanel : public QFrame
{
    Q_OBJECT
public:
    explicit EventLogPanel(QWidget *parent = nullptr);
    QPlainTextEdit *view() const { return m_view; }

public Q_SLOTS:
    void OpenEventLogClick();
    void SaveEventLogClick();
    void PrintEventLogClick();
    void CopyEventLogClick();
    void ClearInfoClick();

private:
    void reload();
    QToolButton *addButton(const QString &name, const QString &icon, const QString &hint);
    QPlainTextEdit *m_view = nullptr;
    QWidget *m_header = nullptr;
};

// Prints lines as plain text (Courier 10 pt) with an empty line and a footer.
void PrintEventLogLines(const QStringList &lines, class QPrinter *printer);
