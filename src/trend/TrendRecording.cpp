/*
 * Keeps the recording file behind "Recorder On" in a per-user folder, and asks the user's
 * questions around it. TrendRecorder writes the header and then the data lines straight through.
 * TrendRecorderOn offers to save an earlier recording before writeHeader truncates it.
 * TrendSaveDialog copies the file under a chosen .QZO name. dataRecorded is the shared state that
 * decides whether the save questions appear. A data line or a file left by an earlier run sets it;
 * a new header or a successful save clears it. Each save path closes the recorder before copying.
 */
#include "TrendRecording.h"

#include "base/AppState.h"
#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "transfer/ProjectInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

const char *const kTrendRecorderFull = "Trend Recorder is full!";
const char *const kTrendPlaybackOnly = "Option not active, playback mode only!";
const char *const kTrendNoSignalSelected = "No signal(s) selected!";

namespace {
// A function-local static, so the override exists on first use; empty means the default folder.
QString &folderOverride()
{
    static QString folder;
    return folder;
}

const char *const kSaveError = "Error saving Trend Recorder file!";
} // namespace

void setTrendRecordingFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString TrendRecordingFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    // Not the shared temporary folder: another user could plant or read a
    // fixed name there.
    QString root = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // With no writable location the folder and the path are empty, so exists() is false and
    // writeHeader fails with its warning.
    if (root.isEmpty())
        return QString();
    QDir().mkpath(root);
    QString folder = root + QStringLiteral("/trend");
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is accepted because an existing folder is checked next like a new one.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st = {};
    // lstat rather than stat: a symbolic link at this path fails S_ISDIR and is refused, as is a
    // folder owned by another user.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return QString();
    // Any group or other permission bits are cleared; if chmod fails, the folder is not used.
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return QString();
    return folder;
}

QString TrendRecordingPath()
{
    const QString folder = TrendRecordingFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kTrendRecordingName);
}

TrendRecorder::TrendRecorder(QString path) : m_path(std::move(path))
{
    // A recording left by an earlier run counts as recorded data.
    dataRecorded = exists();
}

bool TrendRecorder::exists() const
{
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

bool TrendRecorder::writeHeader(const TrendFileHeader &header)
{
    // Closes any open file first and restarts the line count for the new header.
    close();
    lineCount = 0;
    m_file.setFileName(m_path);
    // Unbuffered: each line reaches the system with its own write.
    bool ok = !m_path.isEmpty() && m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (ok) {
        const QByteArray bytes = TrendHeaderLines(header).join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
        // A short write counts as a failure just like a failed open.
        ok = m_file.write(bytes) == bytes.size();
    }
    if (!ok) {
        m_file.close();
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendFileError));
        return false;
    }
    dataRecorded = false;
    return true;
}

TrendRecorder::LineResult TrendRecorder::writeLine(const TrendSix<double> &values, const QTime &time)
{
    // Checked before writing: once lineCount reaches kTrendFileLineLimit, the next line is
    // refused. Recording stays on after Full.
    if (lineCount + 1 > kTrendFileLineLimit) {
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendRecorderFull));
        return LineResult::Full;
    }
    const QByteArray bytes = TrendDataLine(values, time).toLatin1() + "\r\n";
    // On a failed write, lineCount and dataRecorded are left as they were.
    if (!m_file.isOpen() || m_file.write(bytes) != bytes.size()) {
        recordingOn = false;
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendFileError));
        return LineResult::Failed;
    }
    ++lineCount;
    dataRecorded = true;
    return LineResult::Written;
}

void TrendRecorder::close()
{
    if (m_file.isOpen())
        m_file.close();
}

RecorderOnResult TrendRecorderOn(TrendRecorder &recorder, const TrendFileHeader &header, bool playbackOnly)
{
    if (playbackOnly) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kTrendPlaybackOnly));
        return RecorderOnResult::PlaybackOnly;
    }
    bool anySignal = false;
    // An index above 0 marks a selected signal.
    for (int index : header.signalIndexes)
        anySignal = anySignal || index > 0;
    if (!anySignal) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kTrendNoSignalSelected));
        return RecorderOnResult::NoSignals;
    }
    if (recorder.exists() && recorder.dataRecorded) {
        const PromptButton answer = AskBeforeOverwrite(
            PromptKind::Information, QStringLiteral("Save previous recording?"), Yes | No | Cancel, recorder.path());
        // Cancel, or a question closed with no button, keeps the old file; No goes on, and
        // writeHeader overwrites it unsaved.
        if (answer == Cancel || answer == NoButton) {
            recorder.recordingOn = false;
            return RecorderOnResult::Cancelled;
        }
        recorder.close();
        // A save that did not happen keeps the old recording: nothing is overwritten.
        if (answer == Yes && !TrendSaveDialog(recorder)) {
            recorder.recordingOn = false;
            return RecorderOnResult::Cancelled;
        }
    }
    // writeHeader shows its own warning.
    if (!recorder.writeHeader(header)) {
        recorder.recordingOn = false;
        return RecorderOnResult::Failed;
    }
    recorder.recordingOn = true;
    return RecorderOnResult::On;
}

void TrendRecorderOff(TrendRecorder &recorder)
{
    recorder.recordingOn = false;
    recorder.close();
}

bool TrendSaveRecording(TrendRecorder &recorder)
{
    // Nothing to save when the file is missing or no data line followed the last header.
    if (!recorder.exists() || !recorder.dataRecorded) {
        ShowMessage(PromptKind::Information, QStringLiteral("No recording to save!"), Yes);
        return false;
    }
    if (ShowMessage(PromptKind::Information, QStringLiteral("Save recording?"), Yes | No) != Yes)
        return false;
    recorder.close();
    return TrendSaveDialog(recorder);
}

bool TrendSaveDialog(TrendRecorder &recorder)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save File");
    request.filter = QStringLiteral("QZ Trend Recorder Files (*.QZO)|*.QZO|");
    if (!appState().CurrentFileName.isEmpty())
        request.initialName = appState().CurrentFileName;
    else if (!projectInfo().ProjectName.isEmpty())
        request.initialName = projectInfo().ProjectName;
    else
        request.initialName = QStringLiteral("QZPROJECT.QZO");
    const FileChoice choice = fileChooser().chooseSave(request);
    if (!choice.accepted || choice.fileName.isEmpty())
        return false;

    QString target = choice.fileName;
    const QFileInfo info(target);
    // The suffix counts only when the name has a dot, and the comparison is case-sensitive.
    // "trace.txt" warns and becomes "trace.QZO"; "trace.qzo" also warns; "trace" silently becomes
    // "trace.QZO".
    const QString suffix = info.fileName().contains(QLatin1Char('.')) ? info.suffix() : QString();
    if (suffix != QLatin1String("QZO")) {
        if (!suffix.isEmpty())
            ShowMessage(PromptKind::Warning,
                        QStringLiteral("The Extension specified does not match the trend recorder's file extension, "
                                       "the program will automatically update the specified extension to the correct "
                                       "extension."));
        if (!suffix.isEmpty())
            target.chop(suffix.size() + 1);
        target += QStringLiteral(".QZO");
    }
    const QString full = QFileInfo(target).absoluteFilePath();
    if (QFileInfo::exists(full)) {
        if (AskBeforeOverwrite(PromptKind::Warning,
                               full + QStringLiteral(" already exists!\rDo you want to replace it?"), Yes | No, full)
            != Yes)
            return false;
        // The confirmed target is removed before copying, because QFile::copy does not overwrite
        // an existing file.
        if (!QFile::remove(full)) {
            ShowMessage(PromptKind::Warning, QStringLiteral("File error!"));
            return false;
        }
    }
    // A copy, not a move and a copy back: the recording stays in its place
    // whatever happens to the target.
    const QDateTime modified = QFileInfo(recorder.path()).lastModified();
    if (!QFile::copy(recorder.path(), full)) {
        // Removes whatever partial copy was left.
        QFile::remove(full);
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kSaveError));
        return false;
    }
    QFile copy(full);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(modified, QFileDevice::FileModificationTime);
    // Cleared, so the next "Recorder On" does not ask to save the same data again.
    recorder.dataRecorded = false;
    return true;
}

void TrendCloseWithRecorderOn(TrendRecorder &recorder)
{
    if (ShowMessage(PromptKind::Information, QStringLiteral("Save recorder data?"), Yes | No) == Yes) {
        recorder.close();
        // Checked after closing; with no data line since the header there is nothing to copy.
        if (recorder.dataRecorded)
            TrendSaveDialog(recorder);
        else
            ShowMessage(PromptKind::Information, QStringLiteral("No data recorded!"));
    } else {
        recorder.close();
    }
    // Recording ends on both answers.
    recorder.recordingOn = false;
}
