// libFuzzer target for the monitor setup file reader. The input is the file;
// every question is answered OK. Besides crashes it stops on any result that
// breaks what the reader promises the panel: a valid file has its three
// required parts, a fault comes with exactly its messages, a line error
// points into the file, and what the reader took writes back and reads the
// same.

#include "base/Prompter.h"
#include "base/SectionFile.h"
#include "monitor/MonitorSetupFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

class CountingPrompter : public Prompter
{
public:
    PromptButton ask(PromptKind, const QString &text, PromptButtons buttons) override
    {
        require(!text.isEmpty());
        texts << text;
        return buttons.testFlag(Ok) ? Ok : NoButton;
    }
    QStringList texts;
};

struct Setup
{
    Setup()
    {
        fileName = dir.filePath(QStringLiteral("input.QZM"));
        setPrompter(&prompts);
    }
    QTemporaryDir dir;
    QString fileName;
    CountingPrompter prompts;
};

bool sameValues(const MonitorSetupRead &a, const MonitorSetupRead &b)
{
    return a.fault == b.fault && a.modelCode == b.modelCode && a.flashNumber == b.flashNumber
           && a.signalPositions == b.signalPositions && a.meterTypesSeen == b.meterTypesSeen
           && (!a.meterTypesSeen || a.meterTypes == b.meterTypes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    {
        QFile f(setup.fileName);
        require(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    setup.prompts.texts.clear();
    MonitorSetupRead read;
    const bool valid = ReadMonitorSetupFile(setup.fileName, &read);
    require(valid == read.valid());

    QStringList lines;
    require(ReadSectionFileLines(setup.fileName, &lines));
    // The same lines give the same result without the file around them.
    require(sameValues(ParseMonitorSetup(lines), read));

    QStringList shown;
    for (const MonitorSetupMessage &m : MonitorSetupMessages(read))
        shown << m.text;
    require(setup.prompts.texts == shown);
    require(valid == shown.isEmpty());
    if (read.fault == MonitorSetupFault::LineError)
        require(read.line >= 1 && read.line <= lines.size());
    if (!valid)
        return 0;

    require(read.driveTypeSeen && read.flashSeen && read.signalsSeen);
    // Two characters hold -9 to 99.
    for (int k = 0; k < kMonitorChannels; ++k) {
        require(read.signalPositions[std::size_t(k)] >= -9 && read.signalPositions[std::size_t(k)] <= 99);
        if (read.meterTypesSeen)
            require(read.meterTypes[std::size_t(k)] >= -9 && read.meterTypes[std::size_t(k)] <= 99);
    }

    MonitorSetupContent content;
    content.modelCode = read.modelCode;
    content.flashNumber = read.flashNumber;
    content.signalPositions = read.signalPositions;
    content.meterTypes = read.meterTypes;
    MonitorSetupRead again = ParseMonitorSetup(MonitorSetupLines(content, QStringLiteral("01/02/2026")));
    require(again.valid() && again.meterTypesSeen);
    if (!read.meterTypesSeen)
        again.meterTypesSeen = false;
    require(sameValues(again, read));
    return 0;
}
