#pragma once
// Trend data files for the playback tests: written with the program's own
// header and line writer, or line by line for the cases the writer never
// produces.

#include "trend/TrendFile.h"
#include "trend/TrendRecording.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <cmath>

namespace TrendFixture {

inline TrendFileHeader header(int modelCode, int flashNumber, const TrendSix<int> &signalIndexes)
{
    TrendFileHeader h;
    h.date = QDate(2026, 3, 14);
    h.modelCode = modelCode;
    h.flashNumber = flashNumber;
    h.signalIndexes = signalIndexes;
    for (std::size_t i = 0; i < kTrendFileChannels; ++i)
        h.signalNames[i] = signalIndexes[i] ? QStringLiteral("Signal") : QStringLiteral("NOT USED");
    return h;
}

// Header lines, then the data lines; CR LF after each. The file's change
// time is set to `changed` when it is valid.
inline bool write(const QString &path, const QStringList &headerLines, const QStringList &dataLines,
                  const QDateTime &changed = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray bytes;
    bytes.reserve((headerLines.size() + dataLines.size()) * 90);
    for (const QString &l : headerLines)
        bytes += l.toLatin1() + "\r\n";
    for (const QString &l : dataLines)
        bytes += l.toLatin1() + "\r\n";
    if (f.write(bytes) != bytes.size())
        return false;
    f.close();
    if (changed.isValid()) {
        if (!f.open(QIODevice::ReadWrite))
            return false;
        return f.setFileTime(changed, QFileDevice::FileModificationTime);
    }
    return true;
}

// A data line as the recorder writes it.
inline QString line(double v1, const QTime &time, double others = 0)
{
    return TrendDataLine({v1, others, others, others, others, others}, time);
}

// The same line with its time cut to "hh:mm:ss" (84 characters).
inline QString lineWithoutMilliseconds(double v1, const QString &hhmmss)
{
    QString l = line(v1, QTime(0, 0));
    l.truncate(75);
    return l + hhmmss + QLatin1Char(';');
}

// `count` lines 100 ms apart from `start`, channel 1 counting up.
inline QStringList evenLines(int count, const QTime &start, double step = 1.0)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << line(std::fmod(i * step, 1000.0), start.addMSecs(100 * i));
    return lines;
}

} // namespace TrendFixture

// Points the recording file into a test's folder for the scope, and back to
// the default however the test ends, after its windows are gone.
struct TrendTestFolder
{
    explicit TrendTestFolder(const QString &folder) { setTrendRecordingFolder(folder); }
    ~TrendTestFolder() { setTrendRecordingFolder(QString()); }
    TrendTestFolder(const TrendTestFolder &) = delete;
    TrendTestFolder &operator=(const TrendTestFolder &) = delete;
};
