/*
 * Holds the process-wide prompter, falling back to a NonInteractivePrompter that prints each
 * prompt to standard error and answers by rule. The shorthand helpers below are built on ask and
 * askWithDetail, and AskBeforeOverwrite makes the button chosen by safeButton the Enter default.
 */
#include "Prompter.h"

#include <cstdio>

namespace {
NonInteractivePrompter &defaultPrompter()
{
    static NonInteractivePrompter p;
    return p;
}
Prompter *g_prompter = nullptr;
} // namespace

PromptButton NonInteractivePrompter::ask(PromptKind kind, const QString &text, PromptButtons buttons)
{
    QString shown = text;
    // Carriage returns become newlines, so texts broken with "\r" print on separate lines.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s: %s\n", qPrintable(promptKindName(kind)), qPrintable(shown));
    // Never Retry: with no one to stop it, a silent drive would be asked forever.
    if (m_answerYes && !buttons.testFlag(Retry)) {
        // Yes is preferred over OK: Yes|No gives Yes and Ok|Cancel gives Ok. Any set holding Retry
        // skips this and falls through to safeButton.
        for (PromptButton b : {Yes, Ok})
            if (buttons.testFlag(b))
                return b;
    }
    return safeButton(buttons);
}

PromptButton safeButton(PromptButtons buttons)
{
    // The order decides the answer: Yes|No|Cancel gives No, Retry|Cancel gives Cancel,
    // Abort|Retry|Ignore gives Abort, and Yes alone gives NoButton.
    for (PromptButton b : {No, Cancel, Abort, Ok})
        if (buttons.testFlag(b))
            return b;
    return NoButton;
}

Prompter &prompter()
{
    return g_prompter ? *g_prompter : defaultPrompter();
}

void setPrompter(Prompter *p)
{
    g_prompter = p;
}

PromptButton ShowMessage(PromptKind kind, const QString &text, PromptButtons buttons)
{
    return prompter().ask(kind, text, buttons);
}

bool AskYesNo(const QString &text, PromptKind kind)
{
    return prompter().ask(kind, text, Yes | No) == Yes;
}

PromptButton AskBeforeOverwrite(PromptKind kind, const QString &text, PromptButtons buttons, const QString &detail)
{
    // The default comes from the same set, so Yes|No makes No the Enter answer.
    return AskWithDefault(kind, text, buttons, safeButton(buttons), detail);
}

PromptButton AskWithDefault(PromptKind kind, const QString &text, PromptButtons buttons, PromptButton defaultButton,
                            const QString &detail)
{
    // The base askWithDetail ignores the detail and the default, so only a prompter that overrides
    // it shows them.
    return prompter().askWithDetail(kind, text, buttons, PromptDetail{detail, defaultButton});
}

QString promptKindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QStringLiteral("Information");
    case PromptKind::Warning:
        return QStringLiteral("Warning");
    case PromptKind::Error:
        return QStringLiteral("Error");
    case PromptKind::Confirmation:
        return QStringLiteral("Confirm");
    case PromptKind::Plain:
        return QStringLiteral("Message");
    }
    return {};
}

QString promptButtonName(PromptButton button)
{
    switch (button) {
    case NoButton:
        return QStringLiteral("none");
    case Ok:
        return QStringLiteral("OK");
    case Cancel:
        return QStringLiteral("Cancel");
    case Yes:
        return QStringLiteral("Yes");
    case No:
        return QStringLiteral("No");
    case Abort:
        return QStringLiteral("Abort");
    case Retry:
        return QStringLiteral("Retry");
    case Ignore:
        return QStringLiteral("Ignore");
    }
    return {};
}
