#pragma once
// TDlg1 "Visual Setup": one terminal's title, description and setting, with
// the way on to its parameters.

#include <QDialog>

class QLabel;
class QPushButton;

class TerminalDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TerminalDialog(QWidget *parent = nullptr);

    void setTerminal(const QString &title, const QString &description, const QString &programmedFor, bool changeShown);
    // Shows the dialog modally; true when "&Change setting " was pressed.
    bool execute();

    bool changeRequested() const { return m_change; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_programmed = nullptr;
    QPushButton *m_changeButton = nullptr;
    bool m_change = false;
};
