/*
 * Moves parameter values between the parameter table and the drive at appState().NodeAddress. A
 * read builds a selection by group letter and sub-group, fetches each register and decodes it into
 * driveValue through StoreReceivedValue. A write builds a selection by group letter and number
 * range and checks every value with ValuesTheDriveWouldRefuse before the first register goes out,
 * then sends each mode's program value encoded by EncodeParameterValue. The shared TransferState
 * holds the selection, the quietBulk flag, the stop report and the skip flags, and TransferAbort()
 * is polled before each parameter. CheckDriveBeforeTransmit leaves the skip flags in that state,
 * while the write functions take their skip choices as arguments.
 */
#include "ParameterTransfer.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "comm/DriveAccess.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/TransferProgress.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

// A function-local static, so there is one TransferState for the program, created on the first
// call.
TransferState &transferState()
{
    static TransferState state;
    return state;
}

void resetTransferState()
{
    // Assigns a default-constructed state: the selection and stopReport become empty, quietBulk
    // becomes true and both skip flags become false.
    transferState() = TransferState{};
}

namespace {
const QString kReceiving = QStringLiteral("Receiving Data from the QZ");
const QString kTransferring = QStringLiteral("Transferring Data to the QZ");

// Every transfer's log line names the drive it went to.
QString addressSuffix()
{
    return QStringLiteral(", address: ") + QString::number(appState().NodeAddress);
}

// Rows are 1-based, so row 1 is table[0]. Row 0, negative rows and rows past the end give nullptr;
// with 250 entries, row 251 gives nullptr.
ParameterRecord *recordAt(int row)
{
    auto &table = parameterDatabase().ParameterTable;
    if (row < 1 || row > int(table.size()))
        return nullptr;
    return &table[std::size_t(row - 1)];
}

// An out-of-range control mode is pinned to the first or last slot of values and modeEnabled
// instead of indexing outside them. For example, -1 becomes 0.
int modeSlot(int controlMode)
{
    return std::clamp(controlMode, 0, kControlModeCount - 1);
}

// The beep view is optional; without one, nothing sounds.
void beep()
{
    if (driveAccessViews().beep)
        driveAccessViews().beep();
}

void warn(const QString &text)
{
    ShowMessage(PromptKind::Warning, text);
}

// Group letter, sub-group and number of a parameter for the table warnings.
QString identification(const ParameterRecord &r)
{
    // For example, group 'F', sub-group '1' and number 7 give "F1-007 " followed by the title.
    return QString(QLatin1Char(r.groupLetter)) + QLatin1Char(r.subGroup) + QLatin1Char('-')
           + QStringLiteral("%1").arg(r.number, 3, 10, QLatin1Char('0')) + QLatin1Char(' ') + r.title;
}

// Setting TransferAbort() makes a running read stop before its next parameter and report itself as
// stopped.
void tableEntryError(const ParameterRecord &r)
{
    warn(QStringLiteral("Parameter table entry error! ") + identification(r));
    TransferAbort() = true;
}

QString valueLine(const ParameterRecord &r, float value)
{
    // rangeStep serves as the scale, so a step of 10 shows one decimal and a step of 1 shows none.
    return FormatTransferValue(r.rangeStep, value) + QLatin1Char(' ') + r.unit;
}

// Progress window at 0 of count, with its information line, in front.
void startProgress(int count, const QString &info)
{
    SetStatusMinMax(0, count);
    SetBar(0, QString(), QString());
    SetInfo(info);
    ShowProgress();
}

// Checked before the first write, so a value the drive would refuse leaves
// the drive as it was instead of half-written.
bool refuseUnwritableValues(const QList<int> &rows, int controlMode)
{
    const QList<RefusedValue> refused = ValuesTheDriveWouldRefuse(rows, controlMode);
    if (refused.isEmpty())
        return false;
    // Only the first 12 refused values go into the message, followed by a count of the rest, while
    // the event log names every refused code. With 15 refused values the message has 12 lines plus
    // "... and 3 more".
    constexpr int kShown = 12;
    QStringList lines;
    QStringList codes;
    for (const RefusedValue &v : refused) {
        if (lines.size() < kShown)
            lines << v.text;
        // Every refused row was already found by recordAt inside ValuesTheDriveWouldRefuse, so the
        // record exists.
        codes << recordAt(v.row)->code;
    }
    if (refused.size() > kShown)
        lines << QStringLiteral("... and %1 more").arg(refused.size() - kShown);
    const QString address = QString::number(appState().NodeAddress);
    AppendEventLog(QStringLiteral("Write refused, nothing written: ") + codes.join(QStringLiteral(", "))
                   + QStringLiteral(", address: ") + address);
    beep();
    ShowMessage(PromptKind::Error, QStringLiteral("The drive at address ") + address
                                       + QStringLiteral(" would refuse these values. Nothing was written.\r\r")
                                       + lines.join(QLatin1Char('\r')));
    // True tells the caller that nothing was sent and that it must stop.
    return true;
}

// The event-log line of a write that ended before its last parameter.
void reportStoppedWrite(const QList<int> &rows, int written, int failedRow)
{
    // A failedRow of 0 means the abort flag stopped the write, not a failed register. `written`
    // counts the leading rows already sent, so the range runs from rows.first() to
    // rows[written-1]. With 40 rows and a failure at the 13th: "Write failed at X after A..L (12
    // of 40 parameters)".
    QString text =
        failedRow ? QStringLiteral("Write failed at ") + recordAt(failedRow)->code : QStringLiteral("Write aborted");
    if (written > 0)
        text += QStringLiteral(" after %1..%2 (%3 of %4 parameters)")
                    .arg(recordAt(rows.first())->code, recordAt(rows.at(written - 1))->code)
                    .arg(written)
                    .arg(rows.size());
    else
        text += QStringLiteral(", nothing written");
    text += addressSuffix();
    // The text is kept in the state as well as logged, so it can still be read after a stopped
    // write; the next write clears it.
    transferState().stopReport = text;
    AppendEventLog(text);
}

// A request for a parameter's register; the communication error prompt
// names the parameter.
DriveRequest parameterRequest(int address, const ParameterRecord &r, quint16 word = 0)
{
    // Reads leave the word at 0, while writes pass the encoded program value.
    return DriveRequest{address, r.serialAddress, word, r.code + QLatin1Char(' ') + r.title};
}

// A transfer stopped part-way says how far it got: a half-written drive is
// never silent. `done` counts the parameters of the selection transferred.
void logStopped(const QString &what, int done)
{
    // Only called after a non-empty selection was built, so selection.first() exists. With done at
    // 0 the line says "before" the first code; otherwise it gives the range of codes done.
    const QList<int> &selection = transferState().selection;
    auto code = [](int row) { return recordAt(row)->code; };
    QString line = what + QStringLiteral(" aborted ");
    if (done > 0)
        line +=
            QStringLiteral("after ") + code(selection.first()) + QStringLiteral("..") + code(selection.at(done - 1));
    else
        line += QStringLiteral("before ") + code(selection.first());
    AppendEventLog(line + addressSuffix());
}

bool confirmDriveChange(const QString &question)
{
    // When the confirmation option is off, writes go ahead without asking.
    if (!option(Option::ConfirmDriveParameterChange /* L2 */))
        return true;
    // Any answer other than Yes counts as a refusal.
    return prompter().ask(PromptKind::Warning, question, Yes | Cancel) == Yes;
}
} // namespace

bool IsTransferable(int row)
{
    const ParameterRecord *r = recordAt(row);
    if (!r)
        return false;
    // The active flash index must be inside flashSet and its bit must be set. A negative index, or
    // one past the set's size, makes the row not transferable.
    const int flashIndex = appState().FlashIndex;
    if (flashIndex < 0 || flashIndex >= int(r->flashSet.size()) || !r->flashSet.test(std::size_t(flashIndex)))
        return false;
    // Access level 0 is always transferable; any other level needs the advanced-parameters option.
    return r->accessLevel == 0 || option(Option::AdvancedParameters /* L15 */);
}

QString DriveAddressDetail()
{
    return QStringLiteral("Drive address: ") + QString::number(appState().NodeAddress);
}

QString TransferCode(int row)
{
    const ParameterRecord *r = recordAt(row);
    if (!r)
        return {};
    // 'F' and number 7 give "F007 " with a trailing space. An unknown row gives an empty string.
    return QString(QLatin1Char(r->groupLetter)) + QStringLiteral("%1 ").arg(r->number, 3, 10, QLatin1Char('0'));
}

quint16 EncodeParameterValue(int row, int controlMode)
{
    const ParameterRecord *r = recordAt(row);
    if (!r)
        return 0;
    // An unknown row encodes as 0. Otherwise the program value of the clamped mode slot goes
    // through ToRegister.
    return ToRegister(*r, r->values[std::size_t(modeSlot(controlMode))]);
}

void StoreReceivedValue(int row, quint16 word, int controlMode)
{
    ParameterRecord *r = recordAt(row);
    if (!r)
        return;
    const std::size_t slot = std::size_t(modeSlot(controlMode));
    const double step = r->rangeStep;
    // Edit type 0 is a scaled number whose sign follows the table's minimum, 1 is a list code and
    // 2 is an unsigned scaled number. Any other type leaves driveValue untouched.
    switch (r->editType) {
    case 0: {
        // A zero step would divide by zero. The entry is reported instead, and the abort flag is
        // set.
        if (step == 0) {
            tableEntryError(*r);
            return;
        }
        // Only parameters whose minimum is below zero read the word as two's complement. Word
        // 65526 gives -10 when the minimum is -100, but 65526 when the minimum is 0.
        const bool isSigned = r->minimum < 0;
        const long value = (word >= 32768 && isSigned) ? long(word) - 65536 : long(word);
        // With the limit check on, a word outside the register range sets driveValue to the
        // program value, warns, and leaves the rest of the transfer running.
        if (option(Option::CheckLimitsOnRead /* L27 */)) {
            if (value < LowestRegisterNumber(*r) || value > HighestRegisterNumber(*r)) {
                r->driveValue = r->values[slot];
                beep();
                warn(QStringLiteral("Parameter Setting out of range: ") + QLatin1Char(r->groupLetter)
                     + QStringLiteral("%1 ").arg(r->number, 3, 10, QLatin1Char('0')) + r->title
                     + QStringLiteral("\rParameter skipped."));
                return;
            }
        }
        // Register units become engineering units by dividing by the step; -10 with a step of 10
        // gives -1.0.
        r->driveValue = float(value / step);
        return;
    }
    case 1: {
        // The word is compared with each list item's code, and the first match is taken.
        for (const ListItem &item : r->listItems) {
            if (ListItemCode(item) != int(word))
                continue;
            r->driveValue = float(word);
            // A code that is disabled in this control mode is still stored; it only draws a
            // warning.
            if (item.modeEnabled[slot] == 0) {
                beep();
                warn(QStringLiteral("PARAMETER SETTING DISABLED: ") + identification(*r));
            }
            return;
        }
        // When no item matches, the program value stays as driveValue.
        r->driveValue = r->values[slot];
        beep();
        warn(QStringLiteral("Unknown Parameter Setting: ") + QLatin1Char(r->groupLetter)
             + QStringLiteral("%1 ").arg(r->number, 2, 10, QLatin1Char('0')) + r->title
             + QStringLiteral("\rParameter skipped."));
        return;
    }
    case 2:
        if (step == 0) {
            tableEntryError(*r);
            return;
        }
        // Type 2 never reads a sign: word 65526 with a step of 10 gives 6552.6.
        r->driveValue = float(word / step);
        return;
    default:
        return;
    }
}

QList<RefusedValue> ValuesTheDriveWouldRefuse(const QList<int> &rows, int controlMode)
{
    const std::size_t slot = std::size_t(modeSlot(controlMode));
    QList<RefusedValue> refused;
    for (int row : rows) {
        const ParameterRecord *r = recordAt(row);
        if (!r)
            continue;
        // The value checked is the program value of the clamped mode slot, not the value read from
        // the drive.
        const float value = r->values[slot];
        const QString name = r->code + QLatin1Char(' ') + r->title + QStringLiteral(": ");
        // A list value is refused when it matches no item code or fails WithinLimits. It is shown
        // without decimals, and the text gives the list reason in both cases.
        if (r->editType == 1) {
            const bool listed = std::any_of(r->listItems.cbegin(), r->listItems.cend(), [&](const ListItem &item) {
                return double(ListItemCode(item)) == double(value);
            });
            if (!listed || !WithinLimits(*r, value))
                refused << RefusedValue{row, name + FormatTransferValue(1, value)
                                                 + QStringLiteral(" (not in the parameter's list)")};
            continue;
        }
        // Other edit types are judged by WithinLimits alone. The message shows the limits from
        // GridMinimum and GridMaximum with the parameter's decimals, and adds the unit only when
        // it is not empty.
        if (WithinLimits(*r, value))
            continue;
        const QString unit = r->unit.isEmpty() ? QString() : QLatin1Char(' ') + r->unit;
        refused << RefusedValue{row,
                                name + FormatTransferValue(r->rangeStep, value) + unit + QStringLiteral(" (limits ")
                                    + FormatTransferValue(r->rangeStep, GridMinimum(*r)) + QStringLiteral(" .. ")
                                    + FormatTransferValue(r->rangeStep, GridMaximum(*r)) + unit + QLatin1Char(')')};
    }
    return refused;
}

// Only the exact scales 10, 100, 1000 and 10000 give decimals; any other scale, such as 1 or 5,
// gives none. The C locale always writes a point: scale 100 and value 3.14159 give "3.14".
QString FormatTransferValue(float scale, float value)
{
    int decimals = 0;
    if (scale == 10000)
        decimals = 4;
    else if (scale == 1000)
        decimals = 3;
    else if (scale == 100)
        decimals = 2;
    else if (scale == 10)
        decimals = 1;
    return QLocale::c().toString(double(value), 'f', decimals);
}

bool ReadParameterSelection(const QString &groupLetters, const QString &subGroups, int controlMode)
{
    TransferState &ts = transferState();
    const std::size_t slot = std::size_t(modeSlot(controlMode));
    const auto &table = parameterDatabase().ParameterTable;
    // The selection is rebuilt on every call, replacing that of any earlier transfer.
    ts.selection.clear();
    for (int row = 1; row <= int(table.size()); ++row) {
        const ParameterRecord &r = table[std::size_t(row - 1)];
        // A row needs both its group letter in groupLetters and its sub-group in subGroups.
        if (!groupLetters.contains(QLatin1Char(r.groupLetter)) || !subGroups.contains(QLatin1Char(r.subGroup)))
            continue;
        // Rows that are disabled in this mode, excluded, or not transferable are left out.
        if (r.modeEnabled[slot] == 0 || r.excluded != 0 || !IsTransferable(row))
            continue;
        // If more than kTransferSelectionLimit rows qualify, the selection is cleared, nothing is
        // read, and the result is false.
        if (ts.selection.size() >= kTransferSelectionLimit) {
            beep();
            warn(QStringLiteral("PARAMETER LIST LIMIT EXCEEDED : ") + QLatin1Char(r.groupLetter)
                 + QLatin1Char(r.subGroup) + QStringLiteral(" NO. "));
            ts.selection.clear();
            return false;
        }
        ts.selection.append(row);
    }
    // An empty selection counts as success. The message appears only while quietBulk is true, so a
    // whole-table read stays silent.
    if (ts.selection.isEmpty()) {
        if (ts.quietBulk) {
            beep();
            ShowMessage(PromptKind::Information, QStringLiteral("This page contains no active parameters."));
        }
        return true;
    }

    startProgress(int(ts.selection.size()), kReceiving);
    const int address = appState().NodeAddress;
    bool stopped = false;
    int done = 0;
    for (int i = 0; i < ts.selection.size(); ++i) {
        // The abort flag is checked before each parameter, so a stop happens between registers and
        // never in the middle of one.
        if (TransferAbort()) {
            stopped = true;
            break;
        }
        const int row = ts.selection[i];
        ParameterRecord &r = parameterDatabase().ParameterTable[std::size_t(row - 1)];
        quint16 word = 0;
        bool ignored = false;
        // A failed read stops the transfer. An ignored one is logged and counted as done, but
        // leaves driveValue as it was.
        const bool received = ReadDriveRegisterIgnorable(parameterRequest(address, r), word, ignored);
        if (!received) {
            stopped = true;
            break;
        }
        // done covers this parameter too. logStopped uses it to name the last code reached.
        done = i + 1;
        if (ignored) {
            AppendEventLog(QStringLiteral("Parameter receive error NO#: ") + TransferCode(row) + r.title
                           + QStringLiteral(" IGNORED!"));
            continue;
        }
        StoreReceivedValue(row, word, controlMode);
        // The progress line shows the decoded driveValue, in the parameter's decimals and unit.
        SetBar(quint16(i + 1), r.title, valueLine(r, r.driveValue));
    }
    // A table entry error on the last parameter stops the read as well.
    if (stopped || TransferAbort()) {
        // The flag is set as well when the loop broke on a failed read, so callers see the read as
        // aborted.
        TransferAbort() = true;
        HideProgress();
        logStopped(QStringLiteral("Read"), done);
        return false;
    }
    // Pauses briefly with the bar full before the window closes.
    Pause(1);
    HideProgress();
    return true;
}

bool ReadAllParameters(int controlMode)
{
    AppState &st = appState();
    TransferState &ts = transferState();
    // Busy stays set for the whole read, and quietBulk is false so an empty table gives no
    // message.
    st.Busy = true;
    ts.quietBulk = false;
    // A stale abort flag from an earlier transfer is cleared before the read starts.
    TransferAbort() = false;
    const bool ok =
        ReadParameterSelection(QString::fromLatin1(kAllGroupLetters), QString::fromLatin1(kAllSubGroups), controlMode);
    st.Busy = false;
    // quietBulk goes back to true whatever the result, not to the value it had before.
    ts.quietBulk = true;
    HideProgress();
    return ok;
}

bool WriteParameterGroup(const QString &groupLetters, int lowestNumber, int highestNumber, bool skipSizeDependent,
                         bool skipVoltageDependent, int controlMode)
{
    TransferState &ts = transferState();
    // Both are cleared first, so any stop report left afterwards belongs to this write.
    TransferAbort() = false;
    ts.stopReport.clear();
    // Declining the confirmation returns false before the drive is touched.
    if (!confirmDriveChange(QStringLiteral("Change drive parameter values?")))
        return false;
    bool running = false;
    // If the running state cannot be read, nothing is written.
    if (!ReadDriveRunning(running))
        return false;
    // A definition file's placeholder limits and values must not reach the
    // checks or the drive as codes.
    ResolvePlaceholders();

    const std::size_t slot = std::size_t(modeSlot(controlMode));
    const auto &table = parameterDatabase().ParameterTable;
    ts.selection.clear();
    for (int row = 1; row <= int(table.size()); ++row) {
        const ParameterRecord &r = table[std::size_t(row - 1)];
        if (!groupLetters.contains(QLatin1Char(r.groupLetter)) || r.number < lowestNumber || r.number > highestNumber)
            continue;
        // While the motor runs, only rows marked runEditable qualify.
        if (r.modeEnabled[slot] == 0 || (running && r.runEditable == 0) || !IsTransferable(row) || r.excluded != 0)
            continue;
        if ((skipSizeDependent && r.sizeDependent != 0) || (skipVoltageDependent && r.voltageDependent != 0))
            continue;
        ts.selection.append(row);
    }
    // An empty selection returns true. The message depends on whether the motor is running and
    // appears only while quietBulk is true.
    if (ts.selection.isEmpty()) {
        if (ts.quietBulk) {
            beep();
            ShowMessage(PromptKind::Information,
                        running ? QStringLiteral("This page contains no active parameters that can be changed "
                                                 "during running.")
                                : QStringLiteral("This page contains no active parameters."));
        }
        return true;
    }
    // All values are checked before the first write. Any refusal returns false with the drive
    // unchanged.
    if (refuseUnwritableValues(ts.selection, controlMode))
        return false;

    startProgress(int(ts.selection.size()), kTransferring);
    const int address = appState().NodeAddress;
    for (int i = 0; i < ts.selection.size(); ++i) {
        if (TransferAbort()) {
            // An abort before row i means i rows were already sent. failedRow 0 makes the report
            // say "Write aborted".
            reportStoppedWrite(ts.selection, i, 0);
            HideProgress();
            return false;
        }
        const int row = ts.selection[i];
        const ParameterRecord &r = table[std::size_t(row - 1)];
        const bool written = WriteDriveRegister(parameterRequest(address, r, EncodeParameterValue(row, controlMode)));
        if (!written) {
            // A failed register means i rows went through and this row is named. The abort flag is
            // set so that the callers see the stop.
            reportStoppedWrite(ts.selection, i, row);
            TransferAbort() = true;
            HideProgress();
            return false;
        }
        // The progress line shows the program value that was sent.
        SetBar(quint16(i + 1), r.title, valueLine(r, r.values[slot]));
    }
    Pause(1);
    // The completion line is logged only after every selected row was written.
    AppendEventLog(QStringLiteral("Transmitted Parameters to QZ") + addressSuffix());
    Pause(10);
    HideProgress();
    return true;
}

bool WriteSingleParameter(int row, int controlMode)
{
    const ParameterRecord *r = recordAt(row);
    if (!r)
        return false;
    TransferAbort() = false;
    transferState().stopReport.clear();
    if (!confirmDriveChange(QStringLiteral("Change drive parameter value?")))
        return false;
    bool running = false;
    if (!ReadDriveRunning(running))
        return false;
    ResolvePlaceholders();
    const std::size_t slot = std::size_t(modeSlot(controlMode));
    // The same rules as the group write, but without the group, number-range, size and voltage
    // filters.
    const bool qualifies =
        r->modeEnabled[slot] != 0 && r->excluded == 0 && (!running || r->runEditable != 0) && IsTransferable(row);
    if (!qualifies) {
        if (transferState().quietBulk) {
            beep();
            ShowMessage(PromptKind::Information, running
                                                     ? QStringLiteral("This parameter cannot be changed during running")
                                                     : QStringLiteral("This parameter is currently not active"));
        }
        // A parameter that does not qualify returns true without writing. It shows a message only
        // while quietBulk is true.
        return true;
    }
    if (refuseUnwritableValues({row}, controlMode))
        return false;

    startProgress(1, kTransferring);
    if (TransferAbort()) {
        HideProgress();
        return false;
    }
    const bool written =
        WriteDriveRegister(parameterRequest(appState().NodeAddress, *r, EncodeParameterValue(row, controlMode)));
    if (!written) {
        // No rows written and the row named, so the report reads "Write failed at <code>, nothing
        // written".
        reportStoppedWrite({row}, 0, row);
        TransferAbort() = true;
        HideProgress();
        return false;
    }
    SetBar(1, r->title, valueLine(*r, r->values[slot]));
    AppendEventLog(QStringLiteral("Transmitted single parameter no: ") + TransferCode(row) + r->title
                   + addressSuffix());
    Pause(1);
    Pause(10);
    HideProgress();
    return true;
}

bool WriteAllParameters(int controlMode, WriteKind writeKind)
{
    AppState &st = appState();
    TransferState &ts = transferState();
    st.Busy = true;
    ts.quietBulk = false;
    TransferAbort() = false;
    // Every exit goes through finish, so the progress window, quietBulk and Busy are restored on
    // each path.
    auto finish = [&](bool result) {
        HideProgress();
        ts.quietBulk = true;
        st.Busy = false;
        return result;
    };
    bool running = false;
    if (!ReadDriveRunning(running))
        return finish(false);
    // While the motor runs, only a Yes goes on. WriteParameterGroup then reads the running state
    // again and keeps only runEditable rows.
    if (running
        && prompter().ask(PromptKind::Confirmation,
                          QStringLiteral("Motor is running, proceed transmitting only enabled parameters?"), Yes | No)
               != Yes)
        return finish(false);
    // All letters and numbers 0 to 999. Each WriteKind turns on at most one skip flag, and
    // Everything turns on neither.
    return finish(WriteParameterGroup(QString::fromLatin1(kAllGroupLetters), 0, 999,
                                      writeKind == WriteKind::WithoutSizeDependent,
                                      writeKind == WriteKind::WithoutVoltageDependent, controlMode));
}

bool CheckDriveBeforeTransmit(bool compareControlMode)
{
    TransferState &ts = transferState();
    AppState &st = appState();
    // The flags are reset first, so a check that fails never leaves skip flags from an earlier
    // call.
    ts.skipSizeDependent = false;
    ts.skipVoltageDependent = false;
    if (!scandriveprocedure(ScanMode::Command))
        return false;

    // Unless the standard-software option is set, the firmware number read from the drive must
    // equal the program's FlashNumber.
    if (!option(Option::StandardSoftware /* L1 */) && st.DriveFirmwareRead != int(st.FlashNumber)) {
        const int read = st.DriveFirmwareRead;
        // If the number read is outside 0..20, or not above the program's number, the write is
        // refused outright; only a higher number in range may go ahead. With FlashNumber 5, a read
        // of 7 asks the user, while a read of 3 refuses.
        if (read < 0 || read > 20 || int(st.FlashNumber) >= read) {
            warn(QString::fromLatin1(kFirmwareMismatchWarning));
            return false;
        }
        if (prompter().ask(PromptKind::Confirmation, QString::fromLatin1(kFirmwareProceedQuestion), Yes | No) != Yes)
            return false;
    }
    // The control-mode comparison runs only when the caller asks for it.
    if (compareControlMode && st.DriveControlModeRead != st.ControlMode
        && prompter().ask(PromptKind::Confirmation,
                          QStringLiteral("Drive Control Mode does not match CONTROL MODE Selected in Program! "
                                         "Proceed anyway?"),
                          Yes | No)
               != Yes)
        return false;
    // A matching drive type returns true with both skip flags still false.
    if (st.DriveTypeRead == st.DriveTypeCode)
        return true;
    // Enter must not write to a drive of another model: Abort is the default.
    if (AskWithDefault(PromptKind::Confirmation,
                       QStringLiteral("Drive KVA Type does not match Drive KVA Type Selected in Program!\r"
                                      "Transmit KVA independent parameters only? "),
                       Yes | Abort, Abort, DriveAddressDetail())
        != Yes)
        return false;
    // This second notice always follows a Yes to the first question, with Abort again as the
    // default.
    const PromptButton answer = AskWithDefault(
        PromptKind::Confirmation,
        QStringLiteral("Please take into account that certain parameters are drive size dependent (e.g. motor "
                       "settings).\rOnce the drive has been programmed, download and save the settings."),
        Yes | Abort, Abort, DriveAddressDetail());
    // The flags are set before the answer is checked, so they stay set even when the user aborts
    // here. The voltage flag takes the result of SameVoltageGroup.
    ts.skipSizeDependent = true;
    ts.skipVoltageDependent = SameVoltageGroup(st.DriveTypeRead, st.DriveTypeCode);
    return answer == Yes;
}
