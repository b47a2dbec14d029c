#pragma once
// A prompter that expects an exact sequence of texts and answers each from a
// queue. Any prompt it was not told about fails the running test.

#include "base/Prompter.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

class ScriptedPrompter : public Prompter
{
public:
    struct Expectation
    {
        QString text;
        PromptButton answer;
        std::optional<PromptKind> kind;
        std::optional<PromptButtons> buttons;
    };

    ScriptedPrompter();           // installs itself
    ~ScriptedPrompter() override; // restores the default

    ScriptedPrompter &expect(const QString &text, PromptButton answer);
    ScriptedPrompter &expect(const QString &text, PromptButton answer, PromptKind kind);
    ScriptedPrompter &expect(const QString &text, PromptButton answer, PromptKind kind, PromptButtons buttons);

    PromptButton ask(PromptKind kind, const QString &text, PromptButtons buttons) override;
    // Recorded beside the text; answered as ask() answers.
    PromptButton askWithDetail(PromptKind kind, const QString &text, PromptButtons buttons,
                               const PromptDetail &detail) override;
    // The details of the prompts that had one, by their text.
    const QHash<QString, PromptDetail> &details() const { return m_details; }

    // True when every expected prompt was asked; fails the test otherwise.
    bool verifyAllAsked(const char *file, int line) const;
    const QStringList &asked() const { return m_asked; }
    bool failed() const { return m_failed; }

private:
    QList<Expectation> m_queue;
    QStringList m_asked;
    QHash<QString, PromptDetail> m_details;
    bool m_failed = false;
};

#define VERIFY_PROMPTS_DONE(p)                                                                                         \
    do {                                                                                                               \
        if (!(p).verifyAllAsked(__FILE__, __LINE__))                                                                   \
            return;                                                                                                    \
    } while (false)
