#pragma once
// Playing a trend data file back, without the window: switching the program
// to the file's drive type, the percent span each signal is drawn with, and
// the second reading pass that rebuilds every data line's time stamp.

#include "trend/TrendFile.h"

#include <QDate>
#include <QString>
#include <functional>

struct ParameterRecord;
struct ModelConstants;

// The chart holds at most this many data lines of a file.
inline constexpr int kTrendPlaybackLimit = 100000;
// A data line without milliseconds is placed this far after the one before.
inline constexpr double kTrendLineSpacingMs = 86.4;

// How a value of a signal is drawn in playback.
struct TrendPlaybackSpan
{
    bool plotted = false;
    bool digital = false; // the value is rounded to 0 or 1 first
    double max = 0;
    double min = 0;
};

// By the signal's edit type; the current drive model's rated output current
// and rated voltage stand for the drive's own registers.
TrendPlaybackSpan TrendPlaybackSpanFor(const ParameterRecord &signal, const ModelConstants &model);

// What the chart gets for a value: the real value, or its percent of the
// span (of the channel's custom span when that is active).
double TrendPlaybackPlotted(double value, const TrendPlaybackSpan &span, bool realValues, bool customActive,
                            double customMax, double customMin);

enum class TrendDriveTypeResult {
    Unchanged,          // the file's drive type and flash number are the current ones
    Switched,           // tables rebuilt for the file's
    Cancelled,          // the user kept the unsaved parameter settings
    FlashNotSupported,  // "FLASH NUMBER NOT SUPPORTED by PROGRAM!"
    DriveNotSupported,  // "INVERTER NUMBER NOT SUPPORTED by PROGRAM!"
    FlashFileNotLoaded, // "NOT POSSIBLE TO ACTIVATE SELECTED FLASH FILE!"
};
inline bool TrendDriveTypeReady(TrendDriveTypeResult r)
{
    return r == TrendDriveTypeResult::Unchanged || r == TrendDriveTypeResult::Switched;
}

// What the main window lends the switch: its question that offers unsaved
// parameter settings for saving (false when the user aborted or the save
// failed), and its status panels.
struct TrendDriveTypeHooks
{
    std::function<bool()> offerToSaveSettings;
    std::function<void()> refreshStatusPanels;
};

// Makes the file's flash number and drive type the program's, as opening a
// parameter file does. Unsaved parameter settings are offered for saving
// first; a definition file NNNN.QZF is loaded for a flash entry beyond the
// built-in ones.
TrendDriveTypeResult ActivateTrendDriveType(int flashNumber, int driveTypeCode, const TrendDriveTypeHooks &hooks);

struct TrendLoadRequest
{
    int first = 1; // data lines first..last, counted from 1
    int last = 0;
    // The date of the file's first data line (see TrendFirstLineDate).
    QDate firstDate;
    // Whether any data line of the file carried milliseconds.
    bool milliseconds = false;
    const bool *abort = nullptr;
    // After every data line: its number and the share done, 0..100.
    std::function<void(int line, int percent)> progress;
};

struct TrendLoadResult
{
    bool ok = false;
    bool aborted = false;
    int rows = 0;
    double firstStampMs = 0; // ms since the epoch, local time
    double lastStampMs = 0;
};

// The date the file's first data line was written: the date of its last
// change (the last line's), less one day for every midnight the recording
// passed. A file whose date cannot be read counts from today.
QDate TrendFirstLineDate(const QString &path, int dayWraps);

// Second pass: hands every data line first..last to `row` with its stamp.
// A time text that is no valid time, an unreadable file or the abort flag
// end it with ok false.
TrendLoadResult LoadTrendData(const QString &path, const TrendLoadRequest &request,
                              const std::function<void(int line, double stampMs, const TrendSix<double> &values)> &row);

extern const char *const kTrendFlashNotSupported;     // "FLASH NUMBER NOT SUPPORTED by PROGRAM!"
extern const char *const kTrendDriveNotSupported;     // "INVERTER NUMBER NOT SUPPORTED by PROGRAM!"
extern const char *const kTrendFlashFileNotActivated; // "NOT POSSIBLE TO ACTIVATE SELECTED FLASH FILE!"
