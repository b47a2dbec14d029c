#pragma once
// The prompter of the command line: no user to ask, so every text goes to
// standard error with the answer taken, and the command learns afterwards
// why it stopped (a communication error, a question answered safely).

#include "base/Prompter.h"

#include <QString>
#include <QStringList>
#include <functional>

class QTextStream;

class CliPrompter : public Prompter
{
public:
    struct Policy
    {
        bool answerYes = false;            // questions: Yes / OK instead of the safe answer
        bool ignoreReadErrors = false;     // failed reads that may be skipped are skipped
        bool continueOnFileErrors = false; // OK on "OK / Cancel" prompts, to see every fault of a file
    };

    // err may be null: nothing is printed.
    CliPrompter(QTextStream *err, Policy policy);
    ~CliPrompter() override;

    PromptButton ask(PromptKind kind, const QString &text, PromptButtons buttons) override;

    // Every prompt, as asked; called before the answer is printed.
    std::function<void(PromptKind kind, const QString &text)> onPrompt;

    // What happened since the last clearOutcome().
    int communicationErrors() const { return m_communicationErrors; }
    int ignoredReads() const { return m_ignoredReads; }
    // A question or an "OK / Cancel" prompt got the safe answer.
    bool declined() const { return m_declined; }
    void clearOutcome();

    // The answer a prompt gets under a policy; no side effects.
    static PromptButton answerFor(PromptButtons buttons, const Policy &policy);

private:
    QTextStream *m_err;
    Policy m_policy;
    int m_communicationErrors = 0;
    int m_ignoredReads = 0;
    bool m_declined = false;
};

// "Warning: text" with the program's "\r" line breaks as indented lines.
QString FormatPromptText(PromptKind kind, const QString &text);
