#pragma once
// qzctl run in-process with its output captured, and simulated drives on a
// loopback port for it to talk to.

#include "cli/CliCommands.h"
#include "params/BuiltInTables.h"
#include "sim/SimulatedNetwork.h"

#include <QBuffer>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

struct CliRun
{
    int status = -1;
    QString out;
    QString err;
    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

inline CliRun runQzCtl(const QStringList &arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CliStreams io;
    io.out = &out;
    io.err = &err;
    CliRun run;
    run.status = RunQzCtl(arguments, io);
    run.out = QString::fromUtf8(out.data());
    run.err = QString::fromUtf8(err.data());
    return run;
}

inline QString readTextFile(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

inline bool writeTextFile(const QString &fileName, const QString &text)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return f.write(crlf.toLatin1()) == crlf.size();
}

inline QString fixtureFile(const QString &name)
{
    return qEnvironmentVariable("QZ_TEST_FIXTURES") + QLatin1Char('/') + name;
}

// Drives on a free loopback port. Their clock stands still unless asked
// otherwise, so signal values do not move while a test reads them.
class CliDrives
{
public:
    explicit CliDrives(const QList<sim::DriveIdentity> &drives, bool manualClock = true)
    {
        // The simulator takes its drives' registers from the built-in tables.
        BuildStartupTables();
        sim::SimConfig config;
        config.link.protocol = LinkMedium::Tcp;
        config.link.host = QStringLiteral("127.0.0.1");
        config.link.port = 0;
        config.drives = drives;
        config.manualClock = manualClock;
        QString error;
        started = network.start(config, &error);
        if (!started)
            qWarning("simulator did not start: %s", qPrintable(error));
    }
    ~CliDrives() { network.stop(); }

    // The link options with short waits, and a program folder of our own.
    QStringList link() const
    {
        return {QStringLiteral("--tcp"),
                QStringLiteral("127.0.0.1:%1").arg(network.port()),
                QStringLiteral("--timeout"),
                QStringLiteral("100"),
                QStringLiteral("--retries"),
                QStringLiteral("2"),
                QStringLiteral("--program-folder"),
                folder.path()};
    }
    QString path(const QString &name) const { return folder.filePath(name); }

    void setRegister(int address, int reg, quint16 value)
    {
        network.withLink([&](sim::SimulatedLink &l) { l.drive(address)->writeRegister(reg, value); });
    }
    quint64 requestsSeen()
    {
        quint64 n = 0;
        network.withLink([&](sim::SimulatedLink &l) { n = l.requestsSeen(); });
        return n;
    }
    // The drive answers this many more requests, then falls silent.
    void silenceAfter(int address, int requests)
    {
        sim::FaultSettings f;
        f.stopAfter = requests;
        network.setDriveFaults(address, f);
    }

    sim::SimulatedNetwork network;
    QTemporaryDir folder;
    bool started = false;
};

inline sim::DriveIdentity simDrive(int address, int model, int firmware, bool class50Hz = false)
{
    return sim::DriveIdentity{address, model, firmware, class50Hz};
}
