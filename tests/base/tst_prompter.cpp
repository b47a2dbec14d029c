/*
 * Checks which button NonInteractivePrompter picks for each button set without asking anyone. With
 * answerYes false it takes the cautious choice: No, Cancel or Abort, and Ok when Ok is the only
 * button. With answerYes true it takes Yes or Ok, but from Retry and Abort it still takes Abort.
 */
#include "base/Prompter.h"

#include <QTest>

class TestPrompter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nonInteractiveAnswers_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        // In the retry/abort/ignore row the cautious answer is Abort, not Ignore.
        QTest::newRow("safe yes/no") << false << int(Yes | No) << int(No);
        QTest::newRow("safe ok/cancel") << false << int(Ok | Cancel) << int(Cancel);
        QTest::newRow("safe retry/abort") << false << int(Retry | Abort | Ignore) << int(Abort);
        QTest::newRow("info ok") << false << int(Ok) << int(Ok);
        QTest::newRow("yes to yes/no") << true << int(Yes | No) << int(Yes);
        QTest::newRow("yes to ok/cancel") << true << int(Ok | Cancel) << int(Ok);
        // A drive that stays silent must not be retried for ever.
        QTest::newRow("yes never retries") << true << int(Retry | Abort) << int(Abort);
    }
    void nonInteractiveAnswers()
    {
        QFETCH(bool, answerYes);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        NonInteractivePrompter p(answerYes);
        // The button set travels through the data table as an int and is cast back to
        // PromptButtons here. The answer is cast to int again so QCOMPARE can compare it with the
        // column.
        QCOMPARE(int(p.ask(PromptKind::Confirmation, QStringLiteral("question"), PromptButtons(buttons))), answer);
    }
};

QTEST_GUILESS_MAIN(TestPrompter)
#include "tst_prompter.moc"
