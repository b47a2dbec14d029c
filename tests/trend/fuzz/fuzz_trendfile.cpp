// libFuzzer target for the trend file reader. The input is the file. Besides
// crashes it stops on any result that breaks what the reader promises: a
// refused file names its problem (and a line when the problem is one line),
// an accepted one has every signal inside the list and its rows read back.

#include "trend/TrendFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Setup
{
    QTemporaryDir dir;
    QString fileName = dir.filePath(QStringLiteral("input.QZO"));
};

constexpr int kSignals = 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    {
        QFile f(setup.fileName);
        require(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    const TrendFileCheck check = CheckTrendFileContents(setup.fileName, kSignals);
    if (!check.ok) {
        require(!check.messages.isEmpty());
        for (const QString &m : check.messages)
            require(!m.isEmpty());
        if (check.kind == TrendFileCheck::LineConfirmation || check.kind == TrendFileCheck::LineError)
            require(check.line >= 1 && check.messages.size() == 1);
        return 0;
    }
    const TrendFileReader &r = check.reader;
    require(r.flashSeen && r.driveTypeSeen && r.signalsSeen);
    require(r.driveType >= 0 && r.driveType <= 10);
    require(r.flashNumber >= 0 && r.flashNumber <= 999999);
    for (int index : r.signalIndexes)
        require(index >= 0 && index < kSignals);
    for (const QString &unit : r.units)
        require(unit.size() <= 3);
    require(r.projectInfo.size() <= 20);
    if (check.spansTaken)
        for (std::size_t n = 0; n < r.minimums.size(); ++n)
            require(r.minimums[n] <= r.maximums[n]);

    // The second pass sees the same data lines, every value a number.
    int rows = 0;
    require(ReadTrendDataRows(setup.fileName, [&rows](const TrendDataRow &row) {
        ++rows;
        for (double v : row.values)
            require(std::isfinite(v));
        require(row.time.size() <= 20);
    }));
    require(rows == check.dataLines);
    return 0;
}
