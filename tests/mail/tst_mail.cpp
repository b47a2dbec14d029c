// The mail hand-off against a stand-in for the desktop's mail program that
// records its arguments and ends with the status a test chooses.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "mail/Mail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Every test runs with an executable script named xdg-email placed first on PATH, so the mail code
// under test starts it as a child process. The script appends each argument it receives to
// args.log, one per line, and then runs the ending the test picked, which sets its exit status.
// Tests read that log back to see the exact argument list.
class TestMail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void exitStatusGivesResult_data();
    void exitStatusGivesResult();
    void missingMailProgramIsNotAvailable();
    void argumentsCarrySubjectBodyAttachmentsAndRecipient();
    void noRecipientNoAddress();
    void recipientMustBePlainAddress_data();
    void recipientMustBePlainAddress();
    void resultTexts_data();
    void resultTexts();
    void privateFolderIsTheUsersAlone();

private:
    // The stand-in: its arguments one per line into the log, then the status.
    void installStandIn(const QString &ending);
    // Returns the logged arguments one per entry. If there is no log, the script never ran and the
    // list is empty. An argument that holds a newline is split across two entries, as the body in
    // argumentsCarrySubjectBodyAttachmentsAndRecipient shows.
    QStringList loggedArguments() const;
    // Sends a fixed subject, body and single attachment field to the given recipient, with every
    // name and the sender left empty. The default recipient is the one recipientMustBePlainAddress
    // accepts as plain, so the script is run.
    int send(const QString &recipient = QStringLiteral("tech@plant.example"));

    TestEnvironment m_env;
    // Holds the script for the whole run; init rewrites it before each test.
    QTemporaryDir m_bin;
    // PATH as it was before init, put back by cleanup.
    QByteArray m_path;
};

void TestMail::init()
{
    m_path = qgetenv("PATH");
    // Putting the script's folder ahead of the saved PATH makes it the first xdg-email found. The
    // child process inherits this process's environment.
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
    // The script only appends, so the log is removed to keep an earlier test's arguments out of
    // this one.
    QFile::remove(m_env.path(QStringLiteral("args.log")));
    // Tests that need another exit status call installStandIn again with their own ending.
    installStandIn(QStringLiteral("exit 0"));
}

void TestMail::cleanup()
{
    // This also undoes the PATH that missingMailProgramIsNotAvailable replaces with an empty
    // folder.
    qputenv("PATH", m_path);
}

void TestMail::installStandIn(const QString &ending)
{
    const QString name = m_bin.filePath(QStringLiteral("xdg-email"));
    QFile::remove(name);
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // %s is not a numbered marker, so arg fills only %1 with the log path and %2 with the ending.
    // Quoting "$@" hands each argument to printf whole, so /b c/second.pdf is logged as one line
    // and shell syntax inside an argument is written out, not run.
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n%2\n")
                .arg(m_env.path(QStringLiteral("args.log")), ending)
                .toUtf8());
    f.close();
    // The shell runs a file found on PATH only if its execute bit is set; here only the owner gets
    // it.
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

QStringList TestMail::loggedArguments() const
{
    QFile f(m_env.path(QStringLiteral("args.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The log ends with a newline, so split leaves one empty entry at the end, which is dropped
    // here.
    lines.removeLast();
    return lines;
}

int TestMail::send(const QString &recipient)
{
    // Attachments are passed as fields of the form attachmentN=path.
    return SendMailWithAttachments(QStringLiteral("Pump 3"), QStringLiteral("See attached."), QString(),
                                   {QStringLiteral("attachment0=/tmp/report.pdf")}, recipient, QString(), QString());
}

// Each row gives the script's ending, the expected result, the expected prompt text and its kind.
// Every nonzero result is the index of the matching text in resultTexts: exit 1 gives 16 (INVALID
// MESSAGE) and exit 2 gives 11 (ATTACHMENT NOT FOUND). Exit 3 gives 1 with an information prompt
// instead of an error box.
void TestMail::exitStatusGivesResult_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message"); // empty: no message
    QTest::addColumn<int>("kind");
    const QString box = QStringLiteral("Error detected while sending mail [%1]");
    // Stored as an int because the kind column is an int column; exitStatusGivesResult casts it
    // back.
    const int error = int(PromptKind::Error);
    QTest::newRow("success") << "exit 0" << 0 << "" << 0;
    QTest::newRow("arguments refused") << "exit 1" << 16 << box.arg(QStringLiteral("INVALID MESSAGE")) << error;
    QTest::newRow("attachment missing") << "exit 2" << 11 << box.arg(QStringLiteral("ATTACHMENT NOT FOUND")) << error;
    QTest::newRow("no mail program") << "exit 3" << 1 << "E-Mail function [MAPI] is not available."
                                     << int(PromptKind::Information);
    QTest::newRow("action failed is a general failure")
        << "exit 4" << 2 << box.arg(QStringLiteral("EMAIL FAILURE")) << error;
    QTest::newRow("attachment unreadable")
        << "exit 5" << 12 << box.arg(QStringLiteral("ATTACHMENT OPEN FAILURE")) << error;
    // A status with no row of its own gives 7, UNKNOWN.
    QTest::newRow("unknown status") << "exit 9" << 7 << box.arg(QStringLiteral("UNKNOWN")) << error;
    // $$ is the script's own process, so it ends by SIGINT rather than with an exit status. That
    // gives 1 and no prompt at all.
    QTest::newRow("interrupted is an abort") << "kill -INT $$" << 1 << "" << 0;
}

void TestMail::exitStatusGivesResult()
{
    QFETCH(QString, ending);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(int, kind);
    installStandIn(ending);
    ScriptedPrompter prompts;
    // Only rows with a message get a scripted prompt, so the success and interrupt rows expect
    // none.
    if (!message.isEmpty())
        prompts.expect(message, Ok, PromptKind(kind), Ok);
    QCOMPARE(send(), result);
    VERIFY_PROMPTS_DONE(prompts);
    // Even a failing status must come from a script that ran and logged its arguments.
    QVERIFY(!loggedArguments().isEmpty());
}

void TestMail::missingMailProgramIsNotAvailable()
{
    QTemporaryDir empty;
    // With an empty folder as the whole PATH, there is no xdg-email to start; cleanup restores
    // PATH afterwards.
    qputenv("PATH", QFile::encodeName(empty.path()));
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("E-Mail function [MAPI] is not available."), Ok, PromptKind::Information, Ok);
    // A missing program gives the same result, 1, and the same information prompt as exit 3.
    QCOMPARE(send(), 1);
    VERIFY_PROMPTS_DONE(prompts);
}

void TestMail::argumentsCarrySubjectBodyAttachmentsAndRecipient()
{
    ScriptedPrompter prompts;
    // The list ends at the first attachment name without a value.
    const QStringList fields{QStringLiteral("to=x@y.z"), QStringLiteral("subject=ignored"),
                             QStringLiteral("attachment1=/b c/second.pdf"), QStringLiteral("attachment0=/a/first.pdf"),
                             QStringLiteral("attachment3=/never.pdf")};
    // The subject begins with a dash and holds shell syntax, and the body holds a newline and
    // quotes. Both must arrive unchanged as single arguments.
    const int result = SendMailWithAttachments(
        QStringLiteral("-subject; $(rm -rf ~)"), QStringLiteral("Line 1\nLine \"2\""), QStringLiteral("Tech"), fields,
        QStringLiteral("tech@plant.example"), QStringLiteral("Tech Name"), QStringLiteral("me@here.example"));
    QCOMPARE(result, 0);
    VERIFY_PROMPTS_DONE(prompts);
    // The expected order is --utf8, subject, body, attachments by index (0 before 1 even though it
    // is listed after it), then the recipient. The to= and subject= fields, the two names and the
    // sender add no arguments. The body shows as two entries only because the log is line-based.
    QCOMPARE(
        loggedArguments(),
        (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("-subject; $(rm -rf ~)"),
                     QStringLiteral("--body"), QStringLiteral("Line 1"), QStringLiteral("Line \"2\""),
                     QStringLiteral("--attach"), QStringLiteral("/a/first.pdf"), QStringLiteral("--attach"),
                     QStringLiteral("/b c/second.pdf"), QStringLiteral("tech@plant.example")}));
}

void TestMail::noRecipientNoAddress()
{
    ScriptedPrompter prompts;
    QCOMPARE(SendMailWithAttachments(QString(), QString(), QString(), {}, QString(), QString(), QString()), 0);
    VERIFY_PROMPTS_DONE(prompts);
    // Empty subject, body and recipient add no arguments, which leaves only --utf8; the call still
    // runs the program and succeeds.
    QCOMPARE(loggedArguments(), QStringList{QStringLiteral("--utf8")});
}

// Plain rows hold only letters, digits, dots, plus signs, dashes and one @ followed by a domain.
// Each refused row adds one thing: a leading dash, a blank, ?, &, a line break, a mailto: scheme,
// or a missing @ or domain.
void TestMail::recipientMustBePlainAddress_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "tech@plant.example" << true;
    QTest::newRow("dots, plus and digits") << "j.mueller+qz7@mail.plant-3.example" << true;
    QTest::newRow("leading dash") << "-tech@plant.example" << false;
    QTest::newRow("option") << "--attach=/etc/shadow" << false;
    QTest::newRow("blank") << "tech @plant.example" << false;
    QTest::newRow("two recipients") << "a@b.example b@c.example" << false;
    QTest::newRow("query") << "tech@plant.example?attach=/etc/passwd" << false;
    QTest::newRow("ampersand") << "tech@plant.example&cc=x@y.example" << false;
    QTest::newRow("line break") << "tech@plant.example\nBcc: x@y.example" << false;
    QTest::newRow("mailto") << "mailto:tech@plant.example" << false;
    QTest::newRow("no domain") << "tech@" << false;
    QTest::newRow("no at") << "tech.plant.example" << false;
}

void TestMail::recipientMustBePlainAddress()
{
    QFETCH(QString, recipient);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainMailAddress(recipient), plain);
    ScriptedPrompter prompts;
    if (!plain)
        prompts.expect(QStringLiteral("Error detected while sending mail [INVALID RECIPIENTS]"), Ok, PromptKind::Error,
                       Ok);
    // A refused recipient gives 25, the index of INVALID RECIPIENTS in resultTexts, which matches
    // the prompt.
    QCOMPARE(send(recipient), plain ? 0 : 25);
    VERIFY_PROMPTS_DONE(prompts);
    // A refused recipient never reaches the mail program.
    QCOMPARE(loggedArguments().isEmpty(), !plain);
    // An accepted recipient is passed unchanged as the last argument.
    if (plain)
        QCOMPARE(loggedArguments().last(), recipient);
}

// Codes 0 to 26 index the table directly. -1, 27 (one past its end), 100 and a large negative
// value all give UNKNOWN.
void TestMail::resultTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const char *const texts[] = {"SUCCESS",
                                 "USER_ABORT",
                                 "EMAIL FAILURE",
                                 "LOGON FAILURE",
                                 "DISK FULL",
                                 "INSUFFICIENT MEMORY",
                                 "ACCESS DENIED",
                                 "UNKNOWN",
                                 "TOO MANY SESSIONS",
                                 "TOO MANY FILES",
                                 "TOO MANY RECIPIENTS",
                                 "ATTACHMENT NOT FOUND",
                                 "ATTACHMENT OPEN FAILURE",
                                 "ATTACHMENT WRITE FAILURE",
                                 "UNKNOWN RECIPIENT",
                                 "NO MESSAGES / BAD RECIPIENT",
                                 "INVALID MESSAGE",
                                 "MESSAGE TOO BIG",
                                 "INVALID SESSION",
                                 "MAIL TYPE NOT SUPPORTED",
                                 "AMBIGUOUS RECIPIENT",
                                 "AMBIGUOUS RECIPIENT",
                                 "MESSAGE IN USE",
                                 "NETWORK FAILURE",
                                 "INVALID EDIT FIELDS",
                                 "INVALID RECIPIENTS",
                                 "NO SUPPORTED"};
    // std::size counts the 27 texts, so the rows run from 0 to 26.
    for (int code = 0; code < int(std::size(texts)); ++code)
        QTest::addRow("%d", code) << code << QString::fromLatin1(texts[code]);
    for (int code : {-1, 27, 100, -2147483647})
        QTest::addRow("unknown %d", code) << code << QStringLiteral("UNKNOWN");
}

void TestMail::resultTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(MailResultText(code), text);
}

// Points XDG_RUNTIME_DIR at a fresh owner-only folder and checks what PrivateMailFolder does
// there. It must make a real directory inside it that only the owner can use, return the same path
// again, and return an empty string once the folder is opened to others.
void TestMail::privateFolderIsTheUsersAlone()
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = PrivateMailFolder();
    QVERIFY(folder.startsWith(runtime.path() + QLatin1Char('/')));
    struct stat st = {};
    // lstat does not follow a symbolic link, so a link in place of the folder would fail the
    // S_ISDIR check.
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    // Masking with 0777 keeps only the permission bits and drops the file type bits.
    QCOMPARE(st.st_mode & 0777, mode_t(0700));
    QCOMPARE(PrivateMailFolder(), folder); // the same folder next time
    // A folder others can enter is not taken.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(PrivateMailFolder().isEmpty());
    // Puts back the value the process had before the test.
    qputenv("XDG_RUNTIME_DIR", previous);
}

// Builds main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
