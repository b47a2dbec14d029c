// The command line of qzctl: what it accepts, what it refuses with status 1,
// its manual pages, and how its prompter answers without a user.

#include "CliTestSupport.h"
#include "cli/CliOptions.h"
#include "cli/CliPrompter.h"

#include <QTest>

class TestCliOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void usageErrors_data();
    void usageErrors();
    void links_data();
    void links();
    void commandArguments();
    void help_data();
    void help();
    void promptAnswers_data();
    void promptAnswers();
    void promptOutcome();
};

// Each row pairs an argument list that parsing must refuse with a fragment of the expected
// message. The test matches by containment, so rows such as "only one of" or "need --serial" give
// only the part of the message that identifies the fault.
void TestCliOptions::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command \"frobnicate\"";
    // Here the link and the command are both valid, so only the unknown option after the command
    // can cause the refusal.
    QTest::newRow("unknown option") << QStringList{"--demo", "scan", "--fast"} << "unknown option --fast";
    // Two link options in one command line are refused, even when one of them is --demo.
    QTest::newRow("two links") << QStringList{"--tcp", "h", "--demo", "scan"} << "only one of";
    QTest::newRow("no link") << QStringList{"scan"} << "scan needs one of --tcp, --rtu-tcp, --serial or --demo";
    // --model is an option the parser knows, but because it belongs to another command it is
    // refused for scan rather than ignored.
    QTest::newRow("option of another command")
        << QStringList{"--demo", "scan", "--model", "3"} << "--model does not apply to scan";
    QTest::newRow("json on read") << QStringList{"--demo", "read", "-o", "x.QZT", "--json"}
                                  << "--json does not apply to read";
    // check works on a file alone, so any link option given with it is refused; the "two files"
    // row below also runs check with no link.
    QTest::newRow("link on check") << QStringList{"--demo", "check", "x.QZT"} << "--demo does not apply to check";
    // --baud is a serial setting, so it is refused when the link is --tcp.
    QTest::newRow("baud without serial") << QStringList{"--tcp", "h", "--baud", "19200", "identify"} << "need --serial";
    // 70000 is above 65535, the largest 16-bit port, so the HOST:PORT form is refused; an empty
    // host before ":502" gets the same message.
    QTest::newRow("port beyond 16 bits") << QStringList{"--tcp", "h:70000", "scan"} << "HOST or HOST:PORT";
    QTest::newRow("empty host") << QStringList{"--tcp", ":502", "scan"} << "HOST or HOST:PORT";
    // The address range is 1 to 254, so 0 falls below it. "3x" is refused even though it starts
    // with a digit, so the whole value must be a number.
    QTest::newRow("address 0") << QStringList{"--demo", "identify", "--address", "0"}
                               << "--address takes a whole number from 1 to 254";
    QTest::newRow("address text") << QStringList{"--demo", "identify", "--address", "3x"}
                                  << "--address takes a whole number";
    QTest::newRow("value missing") << QStringList{"--demo", "scan", "--max"} << "--max needs a value";
    QTest::newRow("read without -o") << QStringList{"--demo", "read"} << "read needs -o FILE";
    QTest::newRow("compare without file") << QStringList{"--demo", "compare"} << "compare needs a parameter file";
    QTest::newRow("backup-all without folder") << QStringList{"--demo", "backup-all"} << "backup-all needs a folder";
    // check takes exactly one file; the second one is reported as unexpected.
    QTest::newRow("two files") << QStringList{"check", "a.QZT", "b.QZT"} << "unexpected argument \"b.QZT\"";
    QTest::newRow("class 55") << QStringList{"params", "--class", "55"} << "--class takes 50 or 60";
    QTest::newRow("format xml") << QStringList{"params", "--format", "xml"} << "--format takes csv or json";
    QTest::newRow("mark parity") << QStringList{"--serial", "/dev/null", "--parity", "mark", "identify"}
                                 << "--parity takes none, even or odd";
    // A flag given as "--json=1" is refused, while options that take values accept the "=" form,
    // as the link rows show.
    QTest::newRow("flag with value") << QStringList{"--demo", "scan", "--json=1"} << "--json takes no value";
    QTest::newRow("monitor without signals") << QStringList{"--demo", "monitor"} << "monitor needs --signals";
    // An interval of 1 is below the smallest accepted interval of 10.
    QTest::newRow("interval too short") << QStringList{"--demo", "monitor", "--signals", "U1-02", "--interval", "1"}
                                        << "--interval takes a whole number from 10";
}

// Each row is checked twice: first through the parser's result, then through the built program run
// with the same arguments. The second check requires stderr to start with "qzctl: ", then exactly
// the parser's message, then a newline, which ties the printed text to ParseCliArguments.
void TestCliOptions::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CliParseResult parsed = ParseCliArguments(arguments);
    QVERIFY(!parsed.ok);
    // The row gives only a fragment, so containment is used; on failure the full message is
    // printed.
    QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));

    // Refused before anything runs: status 1, the reason, no output.
    const CliRun run = runQzCtl(arguments);
    QCOMPARE(run.status, 1);
    // Nothing may reach stdout, so a script reading the output sees no partial result.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(QStringLiteral("qzctl: ") + parsed.error + QLatin1Char('\n')), qPrintable(run.err));
}

// Each row gives an argument list and the link fields it must produce. Port 502 and address 1
// appear wherever the command line names neither, including the serial and demo rows, so these
// defaults are filled in whatever the link kind.
void TestCliOptions::links_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("address");

    QTest::newRow("tcp, default port") << QStringList{"--tcp", "192.168.1.10", "--address", "3", "identify"}
                                       << int(CliLink::Tcp) << "192.168.1.10" << 502 << "" << 3;
    // The link option comes after the command here and is still accepted, so options are not tied
    // to coming before it.
    QTest::newRow("rtu over tcp after the command") << QStringList{"identify", "--rtu-tcp", "gw.local:4001"}
                                                    << int(CliLink::RtuOverTcp) << "gw.local" << 4001 << "" << 1;
    // The brackets around an IPv6 host are stripped and the port after them is kept: "[::1]:5020"
    // gives host "::1" and port 5020.
    QTest::newRow("tcp with = and IPv6") << QStringList{"--tcp=[::1]:5020", "identify"} << int(CliLink::Tcp) << "::1"
                                         << 5020 << "" << 1;
    // For serial the host stays empty and the port keeps its default of 502. "--address=254" is
    // the top of the accepted range, given in the "=" form.
    QTest::newRow("serial") << QStringList{"--serial", "/dev/ttyUSB0", "identify", "--address=254"}
                            << int(CliLink::Serial) << "" << 502 << "/dev/ttyUSB0" << 254;
    QTest::newRow("demo") << QStringList{"identify", "--demo"} << int(CliLink::Demo) << "" << 502 << "" << 1;
}

// QTEST compares each field with the column of the same name in the current row. The kind and the
// port are cast to int to match the int columns.
void TestCliOptions::links()
{
    QFETCH(QStringList, arguments);
    const CliParseResult parsed = ParseCliArguments(arguments);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    const CliLink &l = parsed.request.link;
    QTEST(int(l.kind), "kind");
    QTEST(l.host, "host");
    QTEST(int(l.port), "port");
    QTEST(l.device, "device");
    QTEST(l.address, "address");
}

// One long command line per command checks that every option lands in its own field of the
// request.
void TestCliOptions::commandArguments()
{
    const CliParseResult serial = ParseCliArguments(
        {"--serial",  "/dev/ttyS1",   "--baud",     "19200",     "--parity", "odd",        "--stop", "2",
         "--ascii",   "--timeout",    "250",        "--retries", "4",        "--tx-delay", "5",      "monitor",
         "--signals", "u1-02, U0-01", "--interval", "20",        "--count",  "7"});
    QVERIFY2(serial.ok, qPrintable(serial.error));
    const CliLink &l = serial.request.link;
    QCOMPARE(l.baudRate, 19200u);
    QCOMPARE(int(l.parity), 3);
    QCOMPARE(int(l.stopBits), 2);
    QVERIFY(l.ascii);
    QCOMPARE(l.timeoutMs, 250);
    QCOMPARE(l.retries, 4);
    QCOMPARE(l.txDelayMs, 5);
    // For monitor, the codes are split on commas, trimmed, and upper-cased: "u1-02, U0-01" becomes
    // U1-02 and U0-01. record, below, keeps the spelling as given.
    QCOMPARE(serial.request.signalCodes, (QStringList{"U1-02", "U0-01"}));
    QCOMPARE(serial.request.intervalMs, 20);
    QCOMPARE(serial.request.count, 7);

    const CliParseResult params =
        ParseCliArguments({"params", "--model", "9", "--class", "50", "--flash", "17", "--format", "json"});
    QVERIFY2(params.ok, qPrintable(params.error));
    QCOMPARE(params.request.command, CliCommand::Params);
    QCOMPARE(params.request.model, 9);
    QCOMPARE(params.request.defaultClass, 50);
    QCOMPARE(params.request.flashNumber, 17);
    QCOMPARE(params.request.format, QStringLiteral("json"));

    // "--" ends the options: a file may start with a dash.
    const CliParseResult check = ParseCliArguments({"check", "--json", "--", "-odd.QZT"});
    QVERIFY2(check.ok, qPrintable(check.error));
    QCOMPARE(check.request.file, QStringLiteral("-odd.QZT"));
    QVERIFY(check.request.json);

    // Names keep their spelling for the messages; the trigger set as given.
    const CliParseResult record = ParseCliArguments(
        {"--demo", "record", "--signals", "u1-02, Output Current", "--trigger", "u1-02", "--level", "-30.5", "--edge",
         "fall", "--single-shot", "--seconds", "90", "--rate", "5", "-o", "run.qzo", "--address", "5"});
    QVERIFY2(record.ok, qPrintable(record.error));
    QCOMPARE(record.request.command, CliCommand::Record);
    // Unlike monitor, record keeps "u1-02" in lower case and keeps the signal name "Output
    // Current" as given.
    QCOMPARE(record.request.signalCodes, (QStringList{"u1-02", "Output Current"}));
    QCOMPARE(record.request.trigger, QStringLiteral("u1-02"));
    // "-30.5" is taken as the value of --level, not as an option, even though it starts with a
    // dash.
    QCOMPARE(record.request.triggerLevel, -30.5);
    QVERIFY(record.request.fallingEdge);
    QVERIFY(record.request.singleShot);
    QCOMPARE(record.request.seconds, 90);
    // With --seconds given, count stays 0; the record tests refuse a command line that gives both.
    QCOMPARE(record.request.count, 0);
    QCOMPARE(record.request.rate, 5);
    QCOMPARE(record.request.outputFile, QStringLiteral("run.qzo"));
    QCOMPARE(record.request.link.address, 5);

    // "-y" is the short form that sets the yes field.
    const CliParseResult read = ParseCliArguments({"--demo", "read", "-o", "out.QZT", "-y", "--ignore-read-errors"});
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.request.outputFile, QStringLiteral("out.QZT"));
    QVERIFY(read.request.yes);
    QVERIFY(read.request.ignoreReadErrors);
}

// The drive column states whether the command's page must have a LINK OPTIONS section. It is true
// for every command that talks to a drive and false for params and check, which need no link.
void TestCliOptions::help_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("drive");
    for (const char *c : {"scan", "identify", "read", "write", "compare", "backup-all", "monitor", "record"})
        QTest::newRow(c) << c << true;
    QTest::newRow("params") << "params" << false;
    QTest::newRow("check") << "check" << false;
    QTest::newRow("diff") << "diff" << true;
}

// Asks for each command's page in two ways, "COMMAND --help" and "help COMMAND", then checks that
// the general "--help" page lists the command.
void TestCliOptions::help()
{
    QFETCH(QString, command);
    QFETCH(bool, drive);
    const CliRun asOption = runQzCtl({command, "--help"});
    // Help exits with 0 and writes nothing to stderr, even for commands that otherwise refuse to
    // run without a link.
    QCOMPARE(asOption.status, 0);
    QVERIFY(asOption.err.isEmpty());
    // On failure only the first 80 characters of the page are printed.
    QVERIFY2(asOption.out.startsWith(QStringLiteral("NAME\n    qzctl ") + command + QStringLiteral(" - ")),
             qPrintable(asOption.out.left(80)));
    QVERIFY(asOption.out.contains(QStringLiteral("SYNOPSIS\n    qzctl ") + command));
    QVERIFY(asOption.out.contains(QStringLiteral("EXIT STATUS")));
    QVERIFY(asOption.out.contains(QStringLiteral("--settings FILE")));
    // Comparing bools means LINK OPTIONS must be present exactly when drive is true, and absent
    // otherwise.
    QCOMPARE(asOption.out.contains(QStringLiteral("LINK OPTIONS")), drive);

    // "help COMMAND" is the same page; help needs no link.
    const CliRun asCommand = runQzCtl({"help", command});
    QCOMPARE(asCommand.status, 0);
    // The two ways of asking must give byte-identical pages.
    QCOMPARE(asCommand.out, asOption.out);

    const CliRun general = runQzCtl({"--help"});
    QCOMPARE(general.status, 0);
    // The trailing space keeps one command name from matching inside another, longer line.
    QVERIFY(general.out.contains(QStringLiteral("\n    ") + command + QLatin1Char(' ')));
}

// buttons is a bitmask of the prompt's choices; yes, ignore and fileFaults fill the Policy fields
// of the same meaning; answer is the expected choice.
void TestCliOptions::promptAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("fileFaults");
    QTest::addColumn<int>("answer");

    // Only a read error offers Ignore, so ignoreReadErrors can take effect only where Ignore is
    // one of the buttons.
    const int readError = Retry | Abort | Ignore;
    const int writeError = Retry | Abort;
    QTest::newRow("read error aborts") << readError << false << false << false << int(Abort);
    QTest::newRow("read error ignored on request") << readError << false << true << false << int(Ignore);
    // ignore is set, but without an Ignore button the answer falls back to Abort.
    QTest::newRow("write error never ignored") << writeError << false << true << false << int(Abort);
    // The master already retried; --yes must not loop on a dead drive.
    QTest::newRow("yes does not retry") << readError << true << false << false << int(Abort);
    // With no policy flag set, a question gets the cautious answer: No, or Abort where no No is
    // offered, or Cancel. --yes turns that into Yes or Ok.
    QTest::newRow("question, safe") << int(Yes | No) << false << false << false << int(No);
    QTest::newRow("question, yes") << int(Yes | No) << true << false << false << int(Yes);
    QTest::newRow("yes or abort, safe") << int(Yes | Abort) << false << false << false << int(Abort);
    QTest::newRow("yes, no or abort, safe") << int(Yes | No | Abort) << false << false << false << int(No);
    QTest::newRow("ok or cancel, safe") << int(Ok | Cancel) << false << false << false << int(Cancel);
    QTest::newRow("ok or cancel, yes") << int(Ok | Cancel) << true << false << false << int(Ok);
    // continueOnFileErrors alone answers Ok to an Ok or Cancel prompt.
    QTest::newRow("ok or cancel, checking a file") << int(Ok | Cancel) << false << false << true << int(Ok);
    // A plain message offering only Ok is answered Ok whatever the policy.
    QTest::newRow("message") << int(Ok) << false << false << false << int(Ok);
}

// answerFor is called statically, with no prompter object or stream, so the answer depends only on
// the buttons and the policy.
void TestCliOptions::promptAnswers()
{
    QFETCH(int, buttons);
    QFETCH(bool, yes);
    QFETCH(bool, ignore);
    QFETCH(bool, fileFaults);
    CliPrompter::Policy policy;
    policy.answerYes = yes;
    policy.ignoreReadErrors = ignore;
    policy.continueOnFileErrors = fileFaults;
    QTEST(int(CliPrompter::answerFor(PromptButtons::fromInt(buttons), policy)), "answer");
}

void TestCliOptions::promptOutcome()
{
    QString text;
    QTextStream err(&text);
    CliPrompter::Policy policy;
    policy.ignoreReadErrors = true;
    // Once constructed, p is the object prompter() returns; the free functions ShowMessage and
    // AskYesNo below therefore write through it into text.
    CliPrompter p(&err, policy);
    QCOMPARE(&prompter(), static_cast<Prompter *>(&p));

    // Each carriage return in the message starts an indented continuation line, and the trailing
    // empty lines are dropped: "First\rSecond\r\r" prints as "First" then "    Second".
    QCOMPARE(ShowMessage(PromptKind::Warning, QStringLiteral("First\rSecond\r\r")), Ok);
    QVERIFY(!p.declined());
    // Ignore is chosen because ignoreReadErrors is set and the button is offered.
    QCOMPARE(p.ask(PromptKind::Error, QStringLiteral("QZ failed to respond."), Retry | Abort | Ignore), Ignore);
    QCOMPARE(p.ask(PromptKind::Error, QStringLiteral("QZ failed to respond."), Retry | Abort), Abort);
    // Both error prompts count as communication errors, but only the first, answered Ignore,
    // counts as an ignored read.
    QCOMPARE(p.communicationErrors(), 2);
    QCOMPARE(p.ignoredReads(), 1);
    QVERIFY(!p.declined());
    // With answerYes unset, the question is answered No, which marks the prompter as declined.
    QCOMPARE(AskYesNo(QStringLiteral("Proceed?")), false);
    QVERIFY(p.declined());
    // Each prompt prints its kind and text; questions add " -> " and the answer chosen.
    QCOMPARE(text, QStringLiteral("Warning: First\n    Second\n"
                                  "Error: QZ failed to respond. -> Ignore\n"
                                  "Error: QZ failed to respond. -> Abort\n"
                                  "Confirm: Proceed? -> No\n"));
    // clearOutcome resets the error counters and the declined flag, so the same prompter can serve
    // a further run.
    p.clearOutcome();
    QCOMPARE(p.communicationErrors(), 0);
    QVERIFY(!p.declined());
}

QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_clioptions.moc"
