#pragma once
// Every message box, confirmation and error prompt goes through the Prompter,
// so core code never touches widgets and tests can script the answers.

#include <QFlags>
#include <QString>

enum class PromptKind { Information, Warning, Error, Confirmation, Plain };

enum PromptButton {
    NoButton = 0x00,
    Ok = 0x01,
    Cancel = 0x02,
    Yes = 0x04,
    No = 0x08,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
};
Q_DECLARE_FLAGS(PromptButtons, PromptButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(PromptButtons)

struct PromptDetail
{
    QString line;
    // The button Enter presses. NoButton leaves the choice to the prompter,
    // and a message box would then take Yes or OK: questions before a drive
    // or a file is overwritten name their safe answer here.
    PromptButton defaultButton = NoButton;
};

class Prompter
{
public:
    virtual ~Prompter() = default;
    // Texts are passed exactly as the program words them ("\r" breaks lines).
    virtual PromptButton ask(PromptKind kind, const QString &text, PromptButtons buttons) = 0;
    // A text with a detail on a line of its own below it (which drive,
    // which parameter, which file); the text itself stays as worded.
    virtual PromptButton askWithDetail(PromptKind kind, const QString &text, PromptButtons buttons,
                                       const PromptDetail &detail)
    {
        Q_UNUSED(detail);
        return ask(kind, text, buttons);
    }
};

// The safe answer among the buttons: No, Cancel, Abort, then OK.
PromptButton safeButton(PromptButtons buttons);

// Answers without a user: texts go to standard error, questions take the
// safe answer (No, Cancel, Abort, then OK) unless told to say yes.
class NonInteractivePrompter : public Prompter
{
public:
    explicit NonInteractivePrompter(bool answerYes = false) : m_answerYes(answerYes) {}
    PromptButton ask(PromptKind kind, const QString &text, PromptButtons buttons) override;
    void setAnswerYes(bool yes) { m_answerYes = yes; }

private:
    bool m_answerYes;
};

// The installed prompter; a NonInteractivePrompter until one is set.
Prompter &prompter();
void setPrompter(Prompter *p); // nullptr restores the default

// Shorthands.
PromptButton ShowMessage(PromptKind kind, const QString &text, PromptButtons buttons = Ok);
bool AskYesNo(const QString &text, PromptKind kind = PromptKind::Confirmation);
// A question before a drive or a file is overwritten: the safe answer is
// the default, the detail names the drive or the file.
PromptButton AskBeforeOverwrite(PromptKind kind, const QString &text, PromptButtons buttons, const QString &detail);
// A question whose Enter answer is named by the caller.
PromptButton AskWithDefault(PromptKind kind, const QString &text, PromptButtons buttons, PromptButton defaultButton,
                            const QString &detail = QString());

QString promptKindName(PromptKind kind);
QString promptButtonName(PromptButton button);
