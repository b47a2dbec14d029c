#pragma once
// ERRFORM: "Error Detected": the communication error prompt with Retry, Abort and
// Ignore. Escape answers Abort.

#include "comm/ModbusMaster.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CommErrorPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit CommErrorPrompt(QWidget *parent = nullptr);

    // Shows the prompt modally; Ignore is enabled only when allowed.
    // Abort also when closed any other way. The detail (which parameter,
    // which drive) stands on its own line below the message.
    ModbusAnswer ask(const QString &message, bool mayIgnore, const QString &detail = QString());
    // The prompt opens beside this window when it is shown, not over it: its
    // lines tell how far the transfer got.
    void keepClearOf(QWidget *window) { m_clearOf = window; }

    bool RetryChosen = false;
    bool IgnoreChosen = false;

public Q_SLOTS:
    void RETRYBClick();
    void ABORTBClick();
    void IGNOREClick();

private:
    void placeBesideCompanion();

    QLabel *m_message = nullptr;
    QLabel *m_detail = nullptr;
    QWidget *m_clearOf = nullptr;
    QPushButton *m_ignore = nullptr;
};

// Routes the Retry/Abort prompts of the message box prompter to this window.
void installCommunicationErrorPrompt(CommErrorPrompt *window);
