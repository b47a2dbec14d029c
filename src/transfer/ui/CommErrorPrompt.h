#pragma once
// "Error Detected": the communication error prompt with Retry, Abort and
// Ignore. Escape answers Abort.

#include "comm/KelModbus.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TERRFORM : public QDialog
{
    Q_OBJECT
public:
    explicit TERRFORM(QWidget *parent = nullptr);

    // Shows the prompt modally; Ignore is enabled only when allowed.
    // Abort also when closed any other way.
    KelAnswer ask(const QString &message, bool mayIgnore);

    bool RetryChosen = false;
    bool IgnoreChosen = false;

public Q_SLOTS:
    void RETRYBClick();
    void ABORTBClick();
    void IGNOREClick();

private:
    QLabel *m_message = nullptr;
    QPushButton *m_ignore = nullptr;
};

// Routes the Retry/Abort prompts of the message box prompter to this window.
void installCommunicationErrorPrompt(TERRFORM *window);
