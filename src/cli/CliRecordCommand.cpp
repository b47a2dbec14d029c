// qzctl record: the trend recorder's sampling engine without its window. The
// samples go to FILE.QZO.part line by line as the recorder writes them, and
// the file takes its name when the recording ends, however it ends; a crash
// leaves the .part file with everything written so far.

#include "CliFormat.h"
#include "CliSession.h"

#include "base/AppState.h"
#include "base/Wait.h"
#include "comm/DriveAccess.h"
#include "live/LinkArbiter.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendEngine.h"
#include "trend/TrendRecording.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Loop reads that fail one after the other, each after all its retries,
// before the drive counts as lost.
constexpr int kLostLinkReads = 3;
// The progress line on a terminal is rewritten at most this often.
constexpr int kProgressMs = 200;

const char *const kPartSuffix = ".part";

bool isNumber(const QString &text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// A signal as the command line names it: its position in the list (the
// signal boxes' item index), its code (U1-02) or its name, in any case.
bool sameSignal(const ParameterRecord &signal, const QString &given)
{
    return SignalCode(signal).compare(given, Qt::CaseInsensitive) == 0
           || signal.title.trimmed().compare(given, Qt::CaseInsensitive) == 0;
}

// Position in the trend signal list, -1 when the list has no such signal.
int listPosition(const QList<int> &list, const QString &given)
{
    const auto &table = parameterDatabase().SignalTable;
    if (isNumber(given)) {
        const int n = given.toInt();
        return n >= 1 && n < list.size() ? n : -1;
    }
    for (int p = 1; p < list.size(); ++p)
        if (sameSignal(table[std::size_t(list.at(p))], given))
            return p;
    return -1;
}

void listSignals(CliSession &s, const QList<int> &list)
{
    const auto &table = parameterDatabase().SignalTable;
    s.message(QStringLiteral("The trend signals of this drive:"));
    for (int p = 1; p < list.size(); ++p) {
        const ParameterRecord &r = table[std::size_t(list.at(p))];
        s.message(QStringLiteral("  %1  %2  %3").arg(p, 2).arg(SignalCode(r), r.title.trimmed()));
    }
}

// Before any traffic: names and codes the signal table has nowhere are
// typing errors whatever the drive's firmware.
bool knownAnywhere(CliSession &s, const QString &given)
{
    if (isNumber(given)) {
        if (given.toInt() >= 1)
            return true;
    } else {
        for (const ParameterRecord &r : parameterDatabase().SignalTable)
            if (r.groupLetter == 'U' && TrendListedEditType(r.editType) && sameSignal(r, given))
                return true;
    }
    s.message(QStringLiteral("qzctl: no trend signal \"%1\" (a number from the list, a code as \"qzctl params\" "
                             "prints it, or a name)")
                  .arg(given));
    return false;
}

struct Channels
{
    QList<int> positions; // per channel
    int triggerChannel = 0;
};

bool resolveChannels(CliSession &s, const QList<int> &list, Channels &out)
{
    const CliRequest &r = s.request();
    out.positions.clear();
    for (const QString &given : r.signalCodes) {
        const int p = listPosition(list, given);
        if (p < 0) {
            s.message(QStringLiteral("qzctl: the drive offers no trend signal \"%1\"").arg(given));
            listSignals(s, list);
            return false;
        }
        out.positions << p;
    }
    out.triggerChannel = 0;
    if (r.trigger.isEmpty())
        return true;
    if (isNumber(r.trigger)) {
        out.triggerChannel = r.trigger.toInt();
        return true;
    }
    const int p = listPosition(list, r.trigger);
    out.triggerChannel = int(out.positions.indexOf(p)) + 1;
    if (p < 0 || out.triggerChannel == 0) {
        s.message(QStringLiteral("qzctl: --trigger %1 is none of the signals recorded").arg(r.trigger));
        return false;
    }
    return true;
}

QString sampleRateText(int rate)
{
    switch (rate) {
    case 1:
        return QStringLiteral("Ultra Fast");
    case 5:
        return QStringLiteral("Fast");
    case 10:
        return QStringLiteral("Medium");
    case 15:
        return QStringLiteral("Slow");
    case 20:
        return QStringLiteral("Ultra Slow");
    default:
        return QStringLiteral("Custom");
    }
}

// The header as the window writes it when the recorder is switched on; the
// unit fields carry the signals' own units (as far as three characters go),
// so an export names them.
TrendFileHeader recordingHeader(const QList<int> &list, const Channels &c)
{
    const auto &table = parameterDatabase().SignalTable;
    TrendFileHeader h;
    h.date = QDate::currentDate();
    h.modelCode = appState().DriveTypeCode;
    h.flashNumber = int(appState().FlashNumber);
    for (std::size_t k = 0; k < std::size_t(kTrendChannels); ++k) {
        const int p = k < std::size_t(c.positions.size()) ? c.positions.at(qsizetype(k)) : 0;
        const ParameterRecord &signal = table[std::size_t(list.at(p))];
        h.signalIndexes[k] = p;
        h.signalNames[k] = p > 0 ? signal.title.trimmed() : QStringLiteral("NOT USED");
        h.units[k] = p > 0 ? signal.unit.trimmed().left(3) : QString();
    }
    return h;
}

// The recording under construction: removed when the command ends before
// it holds a recording, otherwise renamed to the name asked for.
class PartFile
{
public:
    explicit PartFile(QString target) : m_target(std::move(target)), m_path(m_target + QLatin1String(kPartSuffix)) {}
    ~PartFile()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    const QString &path() const { return m_path; }
    // Creates the file now, so an unwritable folder is found before any traffic.
    bool create(QString *why)
    {
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *why = f.errorString();
            return false;
        }
        return true;
    }
    // Replaces the target in one step: a reader sees the old file or the new.
    bool commit(QString *why)
    {
        m_kept = true;
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return true;
    }

private:
    QString m_target;
    QString m_path;
    bool m_kept = false;
};
} // namespace

int RunRecord(CliSession &s)
{
    const CliRequest &r = s.request();
    const QString target = QFileInfo(r.outputFile).absoluteFilePath();
    for (const QString &given : r.signalCodes)
        if (!knownAnywhere(s, given))
            return CliExit::Usage;
    if (!r.trigger.isEmpty() && !isNumber(r.trigger) && !knownAnywhere(s, r.trigger))
        return CliExit::Usage;
    if (QFileInfo(target).isDir()) {
        s.message(QStringLiteral("qzctl: %1 is a folder").arg(r.outputFile));
        return CliExit::File;
    }
    // Asked before any traffic, as read asks.
    if (QFileInfo::exists(target)
        && prompter().ask(PromptKind::Warning,
                          r.outputFile + QStringLiteral(" already exists!") + QLatin1Char('\r')
                              + QStringLiteral("Do you want to replace it?"),
                          Yes | No)
               != Yes)
        return CliExit::Usage;
    PartFile part(target);
    QString why;
    if (!part.create(&why)) {
        s.message(QStringLiteral("qzctl: cannot write %1: %2").arg(r.outputFile, why));
        return CliExit::File;
    }

    if (const int status = s.goOnline())
        return status;
    s.prompter().clearOutcome();
    if (!IdentifyAndAdoptDrive())
        return s.driveFailureStatus();
    // The drive's own list: its firmware and control mode decide the positions.
    const QList<int> list = BuildTrendSignalList(parameterDatabase(), currentModelContext());
    if (list.size() <= 1) {
        s.message(QStringLiteral("qzctl: ") + QString::fromLatin1(kTrendNoSignals));
        return CliExit::Communication;
    }
    Channels channels;
    if (!resolveChannels(s, list, channels))
        return CliExit::Usage;

    TrendEngine engine(parameterDatabase(), linkArbiter());
    engine.setSignalList(list);
    for (int k = 0; k < channels.positions.size(); ++k)
        engine.channels[std::size_t(k)].signal = channels.positions.at(k);
    engine.triggerChannel = channels.triggerChannel;
    engine.triggerLevel = r.triggerLevel;
    engine.fallingEdge = r.fallingEdge;
    engine.singleShot = r.singleShot;
    engine.decimation = quint16(r.rate);
    engine.customRate = quint16(r.rate);
    engine.sampleRateText = sampleRateText(r.rate);

    TrendRecorder recorder(part.path());
    if (!recorder.writeHeader(recordingHeader(list, channels))) {
        s.message(QStringLiteral("qzctl: cannot write %1").arg(part.path()));
        return CliExit::File;
    }
    recorder.recordingOn = true;
    engine.recorder = &recorder;
    QElapsedTimer shown;
    shown.start();
    engine.view.linesRecorded = [&](int lines) {
        if (shown.elapsed() < kProgressMs)
            return;
        shown.restart();
        s.progress().show(QStringLiteral("Recording into %1: %2 samples").arg(r.outputFile).arg(lines));
    };

    if (engine.start() != TrendEngine::StartResult::Running) {
        recorder.close();
        return s.driveFailureStatus();
    }
    WaitEnvironment &clock = waitEnvironment();
    const qint64 startMs = clock.nowMs();
    bool lost = false;
    while (engine.step()) {
        if (s.stopRequested() || (r.count > 0 && recorder.lineCount >= r.count)
            || (r.seconds > 0 && clock.nowMs() - startMs >= qint64(r.seconds) * 1000)) {
            engine.requestStop();
        } else if (engine.failedReadsInARow() >= kLostLinkReads) {
            lost = true;
            engine.requestStop();
        }
    }
    lost = lost || !appState().Online;
    const bool writeFailed = !recorder.recordingOn;
    recorder.close();
    s.progress().clear();

    const QString address = QString::number(appState().NodeAddress);
    const int samples = recorder.lineCount;
    if (!part.commit(&why)) {
        s.message(QStringLiteral("qzctl: cannot rename %1 to %2: %3").arg(part.path(), r.outputFile, why));
        return CliExit::File;
    }
    if (writeFailed) {
        s.message(QStringLiteral("qzctl: writing %1 failed after %2 sample(s)").arg(r.outputFile).arg(samples));
        return CliExit::File;
    }
    if (lost) {
        const QString reason = LastQuietFailure();
        s.message(QStringLiteral("qzctl: lost the link to the drive at address %1%2; %3 keeps the %4 sample(s) "
                                 "recorded")
                      .arg(address, reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'),
                           r.outputFile)
                      .arg(samples));
        return CliExit::Communication;
    }
    s.message(QStringLiteral("Recorded %1 sample(s) of %2 channel(s) from the drive at address %3 into %4")
                  .arg(samples)
                  .arg(channels.positions.size())
                  .arg(address, r.outputFile));
    return CliExit::Success;
}
