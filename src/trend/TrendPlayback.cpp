/*
 * Plays a recorded trend file back. It picks each signal's display span from its edit type, turns
 * values into what the chart shows, switches the program to the file's flash number and drive
 * type, and reads the data lines into time stamps. ActivateTrendDriveType checks the file's
 * numbers, may ask to save edits, writes them into the application state and rebuilds the
 * parameter tables through rebuildFor. LoadTrendData makes its own pass over the file, numbering
 * data lines from 1. It stamps each line either from its own time of day or by a fixed spacing
 * from the first line's time.
 */
#include "TrendPlayback.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/FlashDefinition.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "trend/TrendConversion.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>

const char *const kTrendFlashNotSupported = "FLASH NUMBER NOT SUPPORTED by PROGRAM!";
const char *const kTrendDriveNotSupported = "INVERTER NUMBER NOT SUPPORTED by PROGRAM!";
const char *const kTrendFlashFileNotActivated = "NOT POSSIBLE TO ACTIVATE SELECTED FLASH FILE!";

TrendPlaybackSpan TrendPlaybackSpanFor(const ParameterRecord &signal, const ModelConstants &model)
{
    TrendPlaybackSpan s;
    const int type = signal.editType;
    s.plotted = true;
    // The edit type chooses the span: the parameter's own limits, a model constant, a fixed
    // maximum, or 0..1 for types 20..35, which are digital. Any other type is not plotted.
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 9:
    case 10:
        s.max = signal.maximum;
        s.min = signal.minimum;
        break;
    // Only the maximum is set for these types; the minimum stays at the span's default.
    case 3:
    case 7:
        s.max = model.OutputCurrentMax;
        break;
    case 4:
        s.max = 60.0;
        break;
    case 5:
        s.max = signal.maximum;
        break;
    case 6:
        s.max = model.MotorRatedVoltage;
        break;
    case 8:
        s.max = 11.0;
        break;
    default:
        if (type >= 20 && type <= 35) {
            s.digital = true;
            s.max = 1;
        } else {
            s.plotted = false;
        }
        break;
    }
    return s;
}

double TrendPlaybackPlotted(double value, const TrendPlaybackSpan &span, bool realValues, bool customActive,
                            double customMax, double customMin)
{
    // Digital values round to 0 or 1 in either view, so 0.6 shows as 1.
    if (span.digital)
        value = std::round(value);
    if (realValues)
        return value;
    // A channel's active custom span replaces the edit type's span.
    return customActive ? TrendPercent(value, customMax, customMin) : TrendPercent(value, span.max, span.min);
}

namespace {
// The rebuild a parameter file's activation does, with the messages playback gives.
TrendDriveTypeResult rebuildFor(quint16 flashNumber)
{
    AppState &st = appState();
    ParameterDatabase &db = parameterDatabase();
    // Clears the modified flag, then resets the tables for the current model context. Built-in
    // flash indexes need nothing more; others load their definition file by flash number.
    st.Modified = false;
    const ModelContext context = currentModelContext();
    ResetTables(db, context, true);
    if (context.flashIndex <= kLastBuiltInFlashIndex)
        return TrendDriveTypeResult::Switched;
    if (LoadFlashDefinition(db, st.ProgramFolder, FlashFileName(flashNumber))) {
        ResolvePlaceholders(db);
        return TrendDriveTypeResult::Switched;
    }
    ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendFlashFileNotActivated));
    // After a failed load the tables are reset again, so what remains is the reset state rather
    // than a partial load.
    ResetTables(db, context, true);
    return TrendDriveTypeResult::FlashFileNotLoaded;
}
} // namespace

TrendDriveTypeResult ActivateTrendDriveType(int flashNumber, int driveTypeCode, const TrendDriveTypeHooks &hooks)
{
    AppState &st = appState();
    // Same numbers as the running program: no checks, no question, no rebuild.
    if (flashNumber == st.FlashNumber && driveTypeCode == st.DriveTypeCode)
        return TrendDriveTypeResult::Unchanged;
    // Numbers outside 0..0xffff fail like an unknown flash number; the state keeps the number as a
    // 16-bit value.
    const int flash = flashNumber >= 0 && flashNumber <= 0xffff ? LastFlashPosition(flashNumber) : -1;
    if (flash < 0 || flash >= parameterDatabase().FlashCount) {
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendFlashNotSupported));
        return TrendDriveTypeResult::FlashNotSupported;
    }
    const int model = LastModelPosition(driveTypeCode);
    if (model < 0) {
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendDriveNotSupported));
        return TrendDriveTypeResult::DriveNotSupported;
    }
    // Program memory is rebuilt below: unsaved edits get the question every
    // other rebuild asks.
    if (hooks.offerToSaveSettings && !hooks.offerToSaveSettings())
        return TrendDriveTypeResult::Cancelled;
    // Nothing in the application state changes before this point, so a refusal or a cancel leaves
    // the program as it was.
    st.FlashNumber = quint16(flashNumber);
    st.FlashIndex = flash;
    st.DriveTypeCode = driveTypeCode;
    st.DriveTypeIndex = model;
    RememberDriveSelection(model, flash);
    // The rebuild runs after the new selection is stored. The status panels are refreshed even
    // when the flash file failed to load.
    const TrendDriveTypeResult result = rebuildFor(quint16(flashNumber));
    if (hooks.refreshStatusPanels)
        hooks.refreshStatusPanels();
    return result;
}

QDate TrendFirstLineDate(const QString &path, int dayWraps)
{
    // The file's last change is taken as the last line's day. Each midnight crossing moves the
    // first line one day earlier, so 2 wraps give two days before the modification date. Without a
    // valid time, today is used.
    const QDateTime changed = QFileInfo(path).lastModified();
    const QDate last = changed.isValid() ? changed.date() : QDate::currentDate();
    return last.addDays(-qMax(0, dayWraps));
}

TrendLoadResult LoadTrendData(const QString &path, const TrendLoadRequest &request,
                              const std::function<void(int line, double stampMs, const TrendSix<double> &values)> &row)
{
    TrendLoadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // At least 1, so the percentage never divides by zero when last is below first.
    const int count = qMax(1, request.last - request.first + 1);
    // Stamps are milliseconds since the epoch, counted from the local start of that day.
    QDate day = request.firstDate.isValid() ? request.firstDate : QDate::currentDate();
    double dayStart = double(day.startOfDay().toMSecsSinceEpoch());
    double previous = dayStart;
    double firstLineTime = -1; // the first line's time of day (no milliseconds)
    TrendFileReader reader;
    int line = 0;
    QByteArray bytes;
    QByteArray buffer;
    while (!file.atEnd()) {
        if (request.abort && *request.abort) {
            result.aborted = true;
            return result;
        }
        bytes = ReadTrendFileLine(file, buffer);
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
            return result;
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        // Only data lines are numbered, from 1; first and last are compared against this count.
        if (reader.classify(QString::fromLatin1(bytes)) != TrendLine::Data)
            continue;
        ++line;
        if (line < request.first)
            continue;
        // Past the last line the loop stops, and ok still comes from the file's error state.
        if (line > request.last)
            break;
        const TrendDataRow &data = reader.lastRow;
        double stamp = 0;
        if (request.milliseconds) {
            const int t = TrendTimeOfDayMs(data.time);
            // In millisecond mode a line without a valid time ends the load with ok false, keeping
            // the rows already delivered.
            if (t < 0)
                return result;
            // A time before the previous stamp moves to the next day: 23:59:59:900 then
            // 00:00:00:100 gives day + 1 and a stamp 200 ms later.
            if (dayStart + t < previous) {
                day = day.addDays(1);
                dayStart = double(day.startOfDay().toMSecsSinceEpoch());
            }
            stamp = dayStart + t;
        } else {
            if (firstLineTime < 0) {
                // Without milliseconds, only the first requested line's time is read (0 if it has
                // none). Each later line is kTrendLineSpacingMs after it, so line first + 3 comes
                // three spacings later.
                const int t = data.time.isEmpty() ? 0 : TrendTimeOfDayMs(data.time);
                if (t < 0)
                    return result;
                firstLineTime = t;
            }
            stamp = dayStart + firstLineTime + (line - request.first) * kTrendLineSpacingMs;
        }
        previous = stamp;
        if (result.rows == 0)
            result.firstStampMs = stamp;
        result.lastStampMs = stamp;
        ++result.rows;
        if (row)
            row(line, stamp, data.values);
        if (request.progress)
            request.progress(line, int(std::lround(100.0 * (line - request.first + 1) / count)));
    }
    result.ok = file.error() == QFileDevice::NoError;
    return result;
}
