// Ctrl-C and SIGTERM stop qzctl at once, also in the middle of a request
// that would otherwise wait out its time-out and every retry.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestCliStop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void signalEndsTheWaitAtOnce_data();
    void signalEndsTheWaitAtOnce();
};

void TestCliStop::signalEndsTheWaitAtOnce_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void TestCliStop::signalEndsTheWaitAtOnce()
{
    QFETCH(int, signal);
    // A drive that takes the connection and never answers: the kernel
    // completes the connection from the backlog, nobody reads the request.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("pump.QZT"));

    QProcess qzctl;
    qzctl.setProgram(QStringLiteral(QZCTL_PROGRAM));
    qzctl.setArguments({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                        QStringLiteral("--timeout"), QStringLiteral("5000"), QStringLiteral("--retries"),
                        QStringLiteral("3"), QStringLiteral("--program-folder"), dir.path(), QStringLiteral("read"),
                        QStringLiteral("-o"), output});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QZLINK_SETTINGS"), dir.filePath(QStringLiteral("settings.ini")));
    qzctl.setProcessEnvironment(env);
    qzctl.start();
    QVERIFY(qzctl.waitForStarted());
    // Well inside the first 5 s wait for an answer.
    QTest::qWait(700);
    QCOMPARE(qzctl.state(), QProcess::Running);

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(::kill(pid_t(qzctl.processId()), signal), 0);
    QVERIFY2(qzctl.waitForFinished(5000), "qzctl did not stop");
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("stopped after %1 ms").arg(timer.elapsed())));
    QCOMPARE(qzctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(qzctl.exitCode(), 130);
    QVERIFY(!QFileInfo::exists(output)); // nothing half-saved
}

QTEST_GUILESS_MAIN(TestCliStop)
#include "tst_clistop.moc"
