// The fault switches of a link and of single drives: delay, dropped answers,
// damaged checksums, echo, a drive that falls silent, a tripped fault and busy.

#include "SimTestSupport.h"
#include "TestEnvironment.h"
#include "sim/SimConfig.h"

#include <QTest>

using namespace sim;
using namespace simtest;

namespace {
// Sends one read of register 44 to address and returns what came back.
QList<Reply> ask(SimulatedLink &link, LinkMedium protocol, int address)
{
    // Builds the frame as a decoder would hand it over: pdu drops the leading address byte, raw
    // keeps the whole RTU frame with its CRC, and the transaction identifier 0x0102 matters only
    // on TCP, where corruptChecksum looks for it in the first two reply bytes.
    Frame f;
    f.address = quint8(address);
    f.pdu = readRequest(address, 44, 1).mid(1);
    f.raw = withCrc(readRequest(address, 44, 1));
    f.transactionId = 0x0102;
    return link.handle(protocol, f);
}

// Counts reply entries, not requests answered, so it equals the number of answers only while no
// echo is switched on; with requests = 3 and every third request dropped it returns 2.
int answered(SimulatedLink &link, int address, int requests)
{
    int n = 0;
    for (int i = 0; i < requests; ++i)
        n += ask(link, LinkMedium::Rtu, address).size();
    return n;
}
} // namespace

class TestSimFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noFaultsAnswerCleanly();
    void responseDelay_data();
    void responseDelay();
    void dropEveryNth_data();
    void dropEveryNth();
    void dropRandomShare_data();
    void dropRandomShare();
    void corruptChecksum_data();
    void corruptChecksum();
    void echoBeforeAnswer();
    void stopAnsweringAfterN_data();
    void stopAnsweringAfterN();
    void tripFault();
    void busy();
    void requestLogHoldsTheAnswer_data();
    void requestLogHoldsTheAnswer();
};

void TestSimFaults::noFaultsAnswerCleanly()
{
    // Each test builds its own environment and link, so fault settings and counters do not carry
    // over between tests or data rows.
    TestEnvironment env;
    auto link = makeLink({drive(1)});
    const QList<Reply> replies = ask(*link, LinkMedium::Rtu, 1);
    QCOMPARE(replies.size(), 1);
    // With no faults set, the answer goes out at once, so its delay is 0.
    QCOMPARE(replies[0].delayMs, 0);
    QCOMPARE(replies[0].bytes.toHex(), withCrc(QByteArray::fromHex("0103020011")).toHex());
}

void TestSimFaults::responseDelay_data()
{
    QTest::addColumn<int>("linkDelay");
    QTest::addColumn<int>("driveDelay");
    QTest::addColumn<int>("expectedFor1");
    QTest::addColumn<int>("expectedFor5");
    // Link and drive delays add up for a drive that has both: the row "both add up" expects 30 +
    // 80 = 110 ms for drive 5, while drive 1 gets only the link's 30.
    QTest::newRow("link") << 120 << 0 << 120 << 120;
    QTest::newRow("one drive") << 0 << 80 << 0 << 80;
    QTest::newRow("both add up") << 30 << 80 << 30 << 110;
}

void TestSimFaults::responseDelay()
{
    QFETCH(int, linkDelay);
    QFETCH(int, driveDelay);
    QFETCH(int, expectedFor1);
    QFETCH(int, expectedFor5);
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5)});
    link->setLinkFaults(FaultSettings{.responseDelayMs = linkDelay});
    QVERIFY(link->setDriveFaults(5, FaultSettings{.responseDelayMs = driveDelay}));
    QCOMPARE(ask(*link, LinkMedium::Rtu, 1).value(0).delayMs, expectedFor1);
    QCOMPARE(ask(*link, LinkMedium::Rtu, 5).value(0).delayMs, expectedFor5);
    // setDriveFaults reports whether a drive sits at the address; address 9 is not on this link,
    // so it must return false.
    QVERIFY(!link->setDriveFaults(9, FaultSettings{}));
}

void TestSimFaults::dropEveryNth_data()
{
    QTest::addColumn<bool>("onLink");
    QTest::newRow("link") << true;
    QTest::newRow("drive") << false;
}

void TestSimFaults::dropEveryNth()
{
    QFETCH(bool, onLink);
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5)});
    if (onLink)
        link->setLinkFaults(FaultSettings{.dropEvery = 3});
    else
        link->setDriveFaults(1, FaultSettings{.dropEvery = 3});
    // With dropEvery = 3, the third, sixth and ninth requests go unanswered, whichever level holds
    // the switch.
    QList<int> pattern;
    for (int i = 0; i < 9; ++i)
        pattern << int(ask(*link, LinkMedium::Rtu, 1).size());
    // On the link the drop counter runs on across drives: drive 5's three requests are the 10th to
    // 12th on the link, so the 12th is dropped and 2 come back; a switch on drive 1 alone leaves
    // drive 5 at 3 answers.
    QCOMPARE(pattern, QList<int>({1, 1, 0, 1, 1, 0, 1, 1, 0}));
    // The other drive keeps answering unless the whole link drops.
    QCOMPARE(answered(*link, 5, 3), onLink ? 2 : 3);
}

void TestSimFaults::dropRandomShare_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    // Each row gives an inclusive band for how many of 1000 reads are answered; dropping 25
    // percent means about 750 answers, and the band from 700 to 800 leaves room for chance.
    QTest::newRow("none") << 0 << 1000 << 1000;
    QTest::newRow("a quarter") << 25 << 700 << 800;
    QTest::newRow("all") << 100 << 0 << 0;
}

void TestSimFaults::dropRandomShare()
{
    QFETCH(int, percent);
    QFETCH(int, least);
    QFETCH(int, most);
    TestEnvironment env;
    auto link = makeLink({drive(1)}, 4242);
    link->setLinkFaults(FaultSettings{.dropPercent = percent});
    const int n = answered(*link, 1, 1000);
    // The count is printed on failure so the actual share can be read from the test log.
    QVERIFY2(n >= least && n <= most, qPrintable(QString::number(n)));
}

void TestSimFaults::corruptChecksum_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("rtu") << int(LinkMedium::Rtu);
    QTest::newRow("rtu over tcp") << int(LinkMedium::RtuOverTcp);
    QTest::newRow("ascii") << int(LinkMedium::Ascii);
    QTest::newRow("tcp") << int(LinkMedium::Tcp);
}

void TestSimFaults::corruptChecksum()
{
    QFETCH(int, protocol);
    const LinkMedium p = LinkMedium(protocol);
    TestEnvironment env;
    auto link = makeLink({drive(1)});
    // The clean reply is taken before the switch is set, so both replies answer the same request;
    // equal sizes show that bytes were changed, not added or cut.
    const QByteArray clean = ask(*link, p, 1).value(0).bytes;
    link->setDriveFaults(1, FaultSettings{.corruptChecksum = true});
    const QByteArray damaged = ask(*link, p, 1).value(0).bytes;
    QCOMPARE(damaged.size(), clean.size());
    QVERIFY(damaged != clean);
    // The master's own decoder must refuse it, where there is a checksum.
    if (p != LinkMedium::Tcp) {
        // The clean reply decodes to one frame and the damaged one to none, and silence() yields
        // nothing either, so the damaged bytes are not released as a frame when the line falls
        // quiet.
        auto decoder = makeDecoder(p);
        QCOMPARE(decoder->feed(clean).size(), 1);
        QVERIFY(decoder->feed(damaged).isEmpty());
        QVERIFY(decoder->silence().isEmpty());
    } else {
        // TCP carries no checksum, so the damage lands in the transaction identifier that ask set,
        // and everything after the first two bytes stays unchanged.
        QCOMPARE(clean.left(2), QByteArray::fromHex("0102"));
        QVERIFY(damaged.left(2) != clean.left(2)); // transaction identifier
        QCOMPARE(damaged.mid(2), clean.mid(2));
    }
}

void TestSimFaults::echoBeforeAnswer()
{
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5)});
    // Drive 5 both echoes and waits 50 ms; drive 1 has no switch and must still give a single
    // reply.
    link->setDriveFaults(5, FaultSettings{.responseDelayMs = 50, .echoRequest = true});
    const QList<Reply> own = ask(*link, LinkMedium::Rtu, 5);
    QCOMPARE(own.size(), 2);
    QCOMPARE(own[0].bytes.toHex(), withCrc(readRequest(5, 44, 1)).toHex());
    QCOMPARE(own[0].delayMs, 0); // the line echoes at once; the answer takes its time
    QCOMPARE(own[1].delayMs, 50);
    QCOMPARE(ask(*link, LinkMedium::Rtu, 1).size(), 1);

    // A line that echoes returns every frame, even one nobody answers.
    link->setLinkFaults(FaultSettings{.echoRequest = true});
    // Address 9 has no drive, so the only entry is the echo itself.
    const QList<Reply> absent = ask(*link, LinkMedium::Rtu, 9);
    QCOMPARE(absent.size(), 1);
    QCOMPARE(absent[0].bytes.toHex(), withCrc(readRequest(9, 44, 1)).toHex());
    QCOMPARE(ask(*link, LinkMedium::Rtu, 5).size(), 2); // no second echo
}

void TestSimFaults::stopAnsweringAfterN_data()
{
    QTest::addColumn<bool>("onLink");
    QTest::newRow("link") << true;
    QTest::newRow("drive") << false;
}

void TestSimFaults::stopAnsweringAfterN()
{
    QFETCH(bool, onLink);
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5)});
    if (onLink)
        link->setLinkFaults(FaultSettings{.stopAfter = 4});
    else
        link->setDriveFaults(1, FaultSettings{.stopAfter = 4});
    // stopAfter = 4 lets four answers out. On the link, drive 1's three answers and drive 5's one
    // use them all, so every later request is silent. On drive 1 alone only its own three count,
    // so one of the next five is answered and drive 5 keeps answering.
    QCOMPARE(answered(*link, 1, 3), 3);
    QCOMPARE(answered(*link, 5, 1), 1); // counts for the link, not for drive 1 alone
    QCOMPARE(answered(*link, 1, 5), onLink ? 0 : 1);
    QCOMPARE(answered(*link, 5, 2), onLink ? 0 : 2);
    // A silent drive does not execute writes either.
    Frame write;
    // Register 4 must still read 0 afterwards, which shows the write was not executed and was not
    // merely left unanswered.
    write.address = 1;
    write.pdu = writeRequest(1, 4, 2).mid(1);
    QVERIFY(link->handle(LinkMedium::Rtu, write).isEmpty());
    QCOMPARE(link->drive(1)->value(4), quint16(0));
}

void TestSimFaults::tripFault()
{
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5)});
    // A trip fault changes registers at once, with no request sent: the code goes into FaultCode
    // and StatusWord becomes Fault only on the drive that got the switch.
    link->setDriveFaults(5, FaultSettings{.tripFault = 7});
    QCOMPARE(link->drive(5)->value(DriveRegister::FaultCode), quint16(7));
    QCOMPARE(link->drive(5)->value(DriveRegister::StatusWord), DriveStatus::Fault);
    QCOMPARE(link->drive(1)->value(DriveRegister::StatusWord), DriveStatus::Ready);
    // The same switch on the link trips every drive and overwrites drive 5's earlier code 7 with
    // 11.
    link->setLinkFaults(FaultSettings{.tripFault = 11});
    QCOMPARE(link->drive(1)->value(DriveRegister::FaultCode), quint16(11));
    QCOMPARE(link->drive(5)->value(DriveRegister::FaultCode), quint16(11));
}

void TestSimFaults::busy()
{
    TestEnvironment env;
    auto link = makeLink({drive(1)});
    // Busy refuses reads and writes alike with an exception reply instead of staying silent.
    link->setLinkFaults(FaultSettings{.busy = true});
    QCOMPARE(ask(*link, LinkMedium::Rtu, 1).value(0).bytes.toHex(), withCrc(QByteArray::fromHex("018306")).toHex());
    Frame write;
    write.address = 1;
    write.pdu = writeRequest(1, 4, 2).mid(1);
    QCOMPARE(link->handle(LinkMedium::Rtu, write).value(0).bytes.toHex(),
             withCrc(QByteArray::fromHex("018606")).toHex());
    QCOMPARE(link->drive(1)->value(4), quint16(0)); // refused, not executed
    // An empty FaultSettings turns busy off again; the write then executes and its normal reply
    // repeats the request.
    link->setLinkFaults(FaultSettings{});
    QCOMPARE(link->handle(LinkMedium::Rtu, write).value(0).bytes.toHex(), withCrc(writeRequest(1, 4, 2)).toHex());
    QCOMPARE(link->drive(1)->value(4), quint16(2));
}

void TestSimFaults::requestLogHoldsTheAnswer_data()
{
    QTest::addColumn<QByteArray>("request"); // address and PDU
    QTest::addColumn<QString>("faults");     // switches of the drive at address 1
    QTest::addColumn<int>("earlier");        // the same request sent this often before
    QTest::addColumn<int>("answer");
    // ok and none mark a normal answer and no answer at all; the other rows expect a number that
    // must reappear in the third byte of the reply.
    const int ok = RequestRecord::kAnswered;
    const int none = RequestRecord::kUnanswered;
    QTest::newRow("good read") << readRequest(1, 0, 10) << "" << 0 << ok;
    QTest::newRow("good write") << writeRequest(1, 1, 25) << "" << 0 << ok;
    QTest::newRow("write outside the limits") << writeRequest(1, 1, 10000) << "" << 0 << 3;
    QTest::newRow("read of a missing register") << readRequest(1, 45, 1) << "" << 0 << 2;
    QTest::newRow("busy drive") << readRequest(1, 0, 1) << "busy" << 0 << 6;
    QTest::newRow("corrupted answer still went out") << readRequest(1, 0, 1) << "corrupt" << 0 << ok;
    // drop-every=1 drops every answer, and stop-after=1 needs one earlier request to use up its
    // single answer, so the request that is checked is the second one.
    QTest::newRow("answer dropped") << readRequest(1, 0, 1) << "drop-every=1" << 0 << none;
    QTest::newRow("drive fallen silent") << readRequest(1, 0, 1) << "stop-after=1" << 1 << none;
    QTest::newRow("no drive at the address") << readRequest(9, 0, 1) << "" << 0 << none;
    // A broadcast is executed without a reply, so it is logged as unanswered.
    QTest::newRow("broadcast write") << writeRequest(0, 1, 25) << "" << 0 << none;
}

void TestSimFaults::requestLogHoldsTheAnswer()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, faults);
    QFETCH(int, earlier);
    QFETCH(int, answer);
    TestEnvironment env;
    auto link = makeLink({drive(1)});
    if (!faults.isEmpty()) {
        int address = 0;
        FaultSettings settings;
        QString error;
        // The switches are parsed in address:switches form with address 1 put in front, and the
        // parsed address must name a drive on this link.
        QVERIFY2(parseFaultSpec(QStringLiteral("1:") + faults, address, settings, error), qPrintable(error));
        QVERIFY(link->setDriveFaults(address, settings));
    }
    QList<RequestRecord> observed;
    // The observer is set before any request, so it sees every record, the earlier ones included,
    // and must end up equal to requestLog().
    link->setRequestObserver([&observed](const RequestRecord &r) { observed << r; });
    Frame f;
    f.address = quint8(request.at(0));
    f.pdu = request.mid(1);
    f.raw = withCrc(request);
    // Earlier requests only prepare the state, such as the stop-after counter; their replies are
    // ignored.
    for (int i = 0; i < earlier; ++i)
        link->handle(LinkMedium::Rtu, f);
    const QList<Reply> replies = link->handle(LinkMedium::Rtu, f);

    const QList<RequestRecord> log = link->requestLog();
    // The log holds one record per handled request, the earlier ones included.
    QCOMPARE(log.size(), earlier + 1);
    const RequestRecord &r = log.last();
    QCOMPARE(r.answer, answer);
    QCOMPARE(r.address, int(f.address));
    QCOMPARE(r.function, quint8(request.at(1)));
    // Register and value are read big-endian from request bytes 2–3 and 4–5; for a read the value
    // field is the register count, so readRequest(1, 0, 10) gives reg 0 and value 10.
    QCOMPARE(r.reg, quint16(quint8(request.at(2)) << 8 | quint8(request.at(3))));
    QCOMPARE(r.value, quint16(quint8(request.at(4)) << 8 | quint8(request.at(5))));
    QCOMPARE(observed, log);
    // The record says what the master got: an answer exactly when one went out.
    QCOMPARE(replies.isEmpty(), answer == RequestRecord::kUnanswered);
    // A positive answer must match the third reply byte, which comes after the address and
    // function bytes in the RTU reply.
    if (answer > 0)
        QCOMPARE(quint8(replies.value(0).bytes.at(2)), quint8(answer));
}

QTEST_GUILESS_MAIN(TestSimFaults)
#include "tst_simfaults.moc"
