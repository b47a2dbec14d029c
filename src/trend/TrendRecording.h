#pragma once
// The recording file behind "Recorder On": it lives in a folder private to
// the user, every line goes to the system as soon as it is written (a crash
// loses at most the line being written), and it stays after the program
// ends as the last recording. "Save" copies it under a chosen name.

#include "trend/TrendFile.h"

#include <QFile>
#include <QString>

// The user's own folder for the recording ("<app data>/trend", mode 0700);
// empty when it cannot be made private.
QString TrendRecordingFolder();
// Tests point the recording somewhere else; empty restores the default.
void setTrendRecordingFolder(const QString &folder);
inline constexpr const char *kTrendRecordingName = "QZOSC.TMP";
QString TrendRecordingPath();

class TrendRecorder
{
public:
    explicit TrendRecorder(QString path = TrendRecordingPath());

    QString path() const { return m_path; }
    bool exists() const;
    bool fileOpen() const { return m_file.isOpen(); }

    bool recordingOn = false;
    bool dataRecorded = false; // a data line since the last header
    int lineCount = 0;

    // Creates the file anew with the 42 header lines; warns on failure.
    bool writeHeader(const TrendFileHeader &header);
    enum class LineResult { Written, Full, Failed };
    // Full and Failed show their warning; Failed also switches recording off.
    LineResult writeLine(const TrendSix<double> &values, const QTime &time);
    void close();

private:
    QString m_path;
    QFile m_file;
};

// "Recorder On": result On, or Off when refused or cancelled.
enum class RecorderOnResult { On, PlaybackOnly, NoSignals, Cancelled, Failed };
RecorderOnResult TrendRecorderOn(TrendRecorder &recorder, const TrendFileHeader &header, bool playbackOnly);
void TrendRecorderOff(TrendRecorder &recorder);
// "Save": the questions, then the save dialog. True when a file was saved.
bool TrendSaveRecording(TrendRecorder &recorder);
// The save dialog and the copy. True when a file was saved.
bool TrendSaveDialog(TrendRecorder &recorder);
// Closing the window with the recorder on.
void TrendCloseWithRecorderOn(TrendRecorder &recorder);

extern const char *const kTrendRecorderFull;     // "Trend Recorder is full!"
extern const char *const kTrendPlaybackOnly;     // "Option not active, playback mode only!"
extern const char *const kTrendNoSignalSelected; // "No signal(s) selected!"
