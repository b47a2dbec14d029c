/*
 * Answers every prompt of the shared prompter without asking anyone. The constructor installs the
 * object as the prompter and the destructor removes it again. ask takes its answer from the policy
 * alone through answerFor, then tallies communication errors, ignored reads and declined prompts
 * until clearOutcome, and echoes the formatted text with the chosen answer to err.
 */
#include "CliPrompter.h"

#include <QTextStream>

CliPrompter::CliPrompter(QTextStream *err, Policy policy) : m_err(err), m_policy(policy)
{
    setPrompter(this);
}

CliPrompter::~CliPrompter()
{
    setPrompter(nullptr);
}

void CliPrompter::clearOutcome()
{
    m_communicationErrors = 0;
    m_ignoredReads = 0;
    m_declined = false;
}

// The order of the checks matters, because Retry prompts are decided first. For example, Ok|Cancel
// with neither answerYes nor continueOnFileErrors gives Cancel, while a lone Ok falls through to
// the loop and returns Ok.
PromptButton CliPrompter::answerFor(PromptButtons buttons, const Policy &policy)
{
    // The communication error prompt: retrying again would only repeat what
    // the master's own retries already did.
    if (buttons.testFlag(Retry)) {
        if (policy.ignoreReadErrors && buttons.testFlag(Ignore))
            return Ignore;
        return buttons.testFlag(Abort) ? Abort : Cancel;
    }
    if (buttons.testFlag(Yes))
        return policy.answerYes ? Yes : (buttons.testFlag(No) ? No : (buttons.testFlag(Cancel) ? Cancel : Abort));
    if (buttons.testFlag(Ok) && (buttons.testFlag(Cancel) || buttons.testFlag(Abort)))
        return (policy.answerYes || policy.continueOnFileErrors) ? Ok : (buttons.testFlag(Cancel) ? Cancel : Abort);
    for (PromptButton b : {Ok, No, Cancel, Abort})
        if (buttons.testFlag(b))
            return b;
    return NoButton;
}

PromptButton CliPrompter::ask(PromptKind kind, const QString &text, PromptButtons buttons)
{
    if (onPrompt)
        onPrompt(kind, text);
    const PromptButton answer = answerFor(buttons, m_policy);
    // Retry marks the communication error prompt, which is counted whatever the answer; a
    // single-button prompt offers no choice, so its answer never counts as declined.
    if (buttons.testFlag(Retry)) {
        ++m_communicationErrors;
        if (answer == Ignore)
            ++m_ignoredReads;
    } else if (answer != Yes && answer != Ok && buttons != PromptButtons(answer)) {
        m_declined = true;
    }
    if (m_err) {
        QString line = FormatPromptText(kind, text);
        // A lone OK is no choice; everything else says what was chosen.
        if (buttons != PromptButtons(Ok) && buttons != PromptButtons(NoButton))
            line += QStringLiteral(" -> ") + promptButtonName(answer);
        *m_err << line << '\n';
        m_err->flush();
    }
    return answer;
}

QString FormatPromptText(PromptKind kind, const QString &text)
{
    QString body = text;
    // Turning "\r\n" into "\r" first makes either break split into exactly one line. Trailing
    // blank lines are dropped but one line always stays, so "A\rB\r\r" becomes the kind name, ":
    // A", then "\n    B".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    QStringList lines = body.split(QLatin1Char('\r'));
    while (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return promptKindName(kind) + QStringLiteral(": ") + lines.join(QStringLiteral("\n    "));
}
