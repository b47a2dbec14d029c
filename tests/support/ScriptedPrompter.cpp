/*
 * Installs itself as the program's prompter. Each ask() takes the oldest expectation queued by
 * expect() and checks the text, then the kind and buttons where they were given. A mismatch fails
 * the running test through QTest. askWithDetail() records the detail and then goes through ask();
 * verifyAllAsked() reports any expectations still queued.
 */
#include "ScriptedPrompter.h"

#include <QTest>

// Carriage returns show as the two characters \r, so a failure message keeps a prompt text on one
// line.
static QString visible(QString text)
{
    return text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

ScriptedPrompter::ScriptedPrompter()
{
    setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    setPrompter(nullptr);
}

ScriptedPrompter &ScriptedPrompter::expect(const QString &text, PromptButton answer)
{
    m_queue.append({text, answer, std::nullopt, std::nullopt});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expect(const QString &text, PromptButton answer, PromptKind kind)
{
    m_queue.append({text, answer, kind, std::nullopt});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expect(const QString &text, PromptButton answer, PromptKind kind,
                                           PromptButtons buttons)
{
    m_queue.append({text, answer, kind, buttons});
    return *this;
}

PromptButton ScriptedPrompter::askWithDetail(PromptKind kind, const QString &text, PromptButtons buttons,
                                             const PromptDetail &detail)
{
    // Details are keyed by text, so a later prompt with the same text replaces the earlier detail.
    m_details.insert(text, detail);
    return ask(kind, text, buttons);
}

PromptButton ScriptedPrompter::ask(PromptKind kind, const QString &text, PromptButtons buttons)
{
    m_asked << text;
    if (m_queue.isEmpty()) {
        m_failed = true;
        QTest::qFail(qPrintable(QStringLiteral("unexpected prompt: \"%1\"").arg(visible(text))), __FILE__, __LINE__);
        // The safest answer, so the code under test stops soon.
        for (PromptButton b : {Abort, Cancel, No, Ok})
            if (buttons.testFlag(b))
                return b;
        // Reached only when none of Abort, Cancel, No or Ok is offered; the loop tries them in
        // that order, so Abort wins over Cancel.
        return NoButton;
    }
    const Expectation e = m_queue.takeFirst();
    QString problem;
    // Only the first mismatch is reported, in this order; kind and buttons are compared only when
    // the expectation set them.
    if (e.text != text)
        problem = QStringLiteral("prompt text \"%1\", expected \"%2\"").arg(visible(text), visible(e.text));
    else if (e.kind && *e.kind != kind)
        problem = QStringLiteral("prompt \"%1\" of kind %2, expected %3")
                      .arg(visible(text), promptKindName(kind), promptKindName(*e.kind));
    else if (e.buttons && *e.buttons != buttons)
        problem = QStringLiteral("prompt \"%1\" with buttons 0x%2, expected 0x%3")
                      .arg(visible(text))
                      .arg(int(buttons), 0, 16)
                      .arg(int(*e.buttons), 0, 16);
    else if (!buttons.testFlag(e.answer))
        problem = QStringLiteral("scripted answer %1 is not a button of \"%2\"")
                      .arg(promptButtonName(e.answer), visible(text));
    if (!problem.isEmpty()) {
        m_failed = true;
        QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
    }
    // The scripted answer is returned even after a failure, and the expectation is consumed either
    // way.
    return e.answer;
}

bool ScriptedPrompter::verifyAllAsked(const char *file, int line) const
{
    // An empty queue still gives false if any earlier prompt failed.
    if (m_queue.isEmpty())
        return !m_failed;
    QStringList left;
    for (const Expectation &e : m_queue)
        left << QStringLiteral("\"%1\"").arg(visible(e.text));
    QTest::qFail(qPrintable(QStringLiteral("prompts never asked: %1").arg(left.join(QStringLiteral(", ")))), file,
                 line);
    return false;
}
