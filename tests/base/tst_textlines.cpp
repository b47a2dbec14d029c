// The one reader of the program's text files: line ends, and what it must
// refuse instead of blocking or exhausting memory.

#include "base/TextLines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestTextLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lineEnds_data();
    void lineEnds();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void refusesAFileBeyondTheLimit();

private:
    QTemporaryDir m_dir;
};

void TestTextLines::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // CR LF, LF alone and CR alone each end a line. A final line end adds no empty line, while
    // empty lines between text lines are kept.
    QTest::newRow("CR LF") << QByteArray("[A]\r\n\r\nx\r\n") << QStringList{"[A]", "", "x"};
    QTest::newRow("LF") << QByteArray("[A]\n\nx\n") << QStringList{"[A]", "", "x"};
    QTest::newRow("no final line end") << QByteArray("[A]\r\nx") << QStringList{"[A]", "x"};
    QTest::newRow("CR only") << QByteArray("[A]\r\rx\r") << QStringList{"[A]", "", "x"};
    // With LF line ends a lone CR stays inside its line.
    QTest::newRow("CR inside a LF line") << QByteArray("a\rb\r\nc\n") << QStringList{"a\rb", "c"};
    // An empty file reads successfully as no lines, replacing the list's earlier contents.
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestTextLines::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QString name = m_dir.filePath(QStringLiteral("lines.txt"));
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // The list starts non-empty so the test can see that a successful read replaces it rather than
    // appending to it.
    QStringList read{QStringLiteral("untouched")};
    QVERIFY(ReadTextLines(name, TextEncoding::Latin1, &read));
    QCOMPARE(read, lines);
}

void TestTextLines::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
}

void TestTextLines::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    // For "missing" nothing is created at this path. For "device" the path is switched to
    // /dev/zero, whose reads never reach an end.
    QString name = m_dir.filePath(kind);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(m_dir.path()).mkpath(kind));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        name = QStringLiteral("/dev/zero");

    QStringList read{QStringLiteral("untouched")};
    QElapsedTimer timer;
    timer.start();
    // Each kind must be refused quickly, and the output list must be left exactly as it was.
    QVERIFY(!ReadTextLines(name, TextEncoding::Latin1, &read));
    QVERIFY(timer.elapsed() < 1000); // a FIFO with no writer must not block
    QCOMPARE(read, QStringList{QStringLiteral("untouched")});
}

void TestTextLines::refusesAFileBeyondTheLimit()
{
    const QString name = m_dir.filePath(QStringLiteral("huge.QZT"));
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte over kTextFileLimit must be refused.
    QVERIFY(f.resize(kTextFileLimit + 1)); // sparse: costs no disk
    f.close();
    QStringList read{QStringLiteral("untouched")};
    QVERIFY(!ReadTextLines(name, TextEncoding::Latin1, &read));
    QCOMPARE(read, QStringList{QStringLiteral("untouched")});

    // At exactly kTextFileLimit bytes, all of them zero, the read succeeds.
    QVERIFY(f.resize(kTextFileLimit));
    QVERIFY(ReadTextLines(name, TextEncoding::Latin1, &read)); // the limit itself is allowed
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
