/*
 * Keeps one shared DriveSelectionState for the drive selection window and for drive commands, and
 * moves model and flash positions between it and appState(). scandriveprocedure reads the drive's
 * identity and stores the table positions it finds as the shown positions (window) or the scan
 * positions (command). Transfer_ScanData_to_Table then makes the scan positions the shown ones,
 * and Update_Control_Table_and_Default_settings copies the shown positions into appState and
 * rebuilds the tables when they differ from the remembered selection. BeginDriveSelection
 * remembers the current selection, AcceptDriveSelection applies the shown one after a question,
 * and CancelDriveSelection restores what was remembered. AdoptDriveModel skips the window and sets
 * appState straight from the drive's report.
 */
#include "DriveSelection.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Prompter.h"
#include "comm/DriveAccess.h"
#include "params/BuiltInTables.h"
#include "params/FlashDefinition.h"
#include "params/ModelActivation.h"
#include "params/ParameterDatabase.h"

#include <QDir>
#include <QFileInfo>

DriveSelectionState &driveSelection()
{
    // A function-local static: every caller shares one object, built on first use.
    static DriveSelectionState state;
    return state;
}

void resetDriveSelection()
{
    // Assigns defaults into the same object rather than replacing it, so references returned
    // earlier stay valid; firmwareFromDrive goes back to -1.
    driveSelection() = DriveSelectionState{};
}

QStringList FlashEntryNames()
{
    const ParameterDatabase &db = parameterDatabase();
    // Item i is table position i, so a list's current row can be used directly as FlashIndex.
    QStringList names;
    for (int i = 0; i < db.FlashCount; ++i)
        names << db.FlashTable[std::size_t(i)].name;
    return names;
}

QStringList DriveModelNames()
{
    const ParameterDatabase &db = parameterDatabase();
    QStringList names;
    for (int i = 0; i < db.DriveModelCount; ++i)
        names << db.DriveModelTable[std::size_t(i)].name;
    return names;
}

// When several entries carry one number, scandriveprocedure and createFlashEntry take the first
// and AdoptDriveModel the last. For example, with number 300 at positions 2 and 5, this returns 2
// and LastFlashPosition returns 5.
int FirstFlashPosition(int flashNumber)
{
    const ParameterDatabase &db = parameterDatabase();
    for (int i = 0; i < db.FlashCount; ++i)
        if (db.FlashTable[std::size_t(i)].flashNumber == flashNumber)
            return i;
    return -1;
}

int LastFlashPosition(int flashNumber)
{
    const ParameterDatabase &db = parameterDatabase();
    for (int i = db.FlashCount - 1; i >= 0; --i)
        if (db.FlashTable[std::size_t(i)].flashNumber == flashNumber)
            return i;
    return -1;
}

int LastModelPosition(int modelCode)
{
    const ParameterDatabase &db = parameterDatabase();
    for (int i = db.DriveModelCount - 1; i >= 0; --i)
        if (db.DriveModelTable[std::size_t(i)].modelCode == modelCode)
            return i;
    return -1;
}

bool SameVoltageGroup(int a, int b)
{
    // Codes 0..7 map to group 0, 8..10 to group 1 and all others to -1. So (3,7) is true, (7,8) is
    // false, and (11,11) is false because -1 never counts as a group.
    auto group = [](int code) { return code >= 0 && code <= 7 ? 0 : (code >= 8 && code <= 10 ? 1 : -1); };
    return group(a) >= 0 && group(a) == group(b);
}

namespace {
bool validFlash(int position)
{
    // Bounded by FlashCount, the number of entries in use, not by the size of the table array.
    return position >= 0 && position < parameterDatabase().FlashCount;
}

bool validModel(int position)
{
    return position >= 0 && position < parameterDatabase().DriveModelCount;
}

// Adds the flash entry for a firmware the program does not know, writing the
// special software file first. A file already in the program folder is a
// definition someone gave us: it is kept and only gets its entry.
int createFlashEntry(quint16 firmware, ScanMode mode)
{
    // The warning texts differ between the window and command modes.
    const bool windowMode = mode == ScanMode::Window;
    const QString path = QDir(appState().ProgramFolder).filePath(FlashFileName(firmware));
    const bool existing = QFileInfo(path).isFile();
    ParameterDatabase &db = parameterDatabase();
    // A full table gets no entry, so no file is written for it either.
    const bool made = db.FlashCount < kFlashCapacity && (existing || WriteSpecialSoftwareFile(firmware))
                      && AddFlashEntry(db.FlashCount + 1, firmware, FlashEntryName(firmware));
    if (!made) {
        ShowMessage(PromptKind::Warning,
                    windowMode ? QStringLiteral("Unable to make file!") : QStringLiteral("Unable to make flash file!"));
        return -1;
    }
    if (!existing)
        ShowMessage(PromptKind::Warning,
                    (windowMode ? QStringLiteral("Flash file created!") : QStringLiteral("File created!"))
                        + QStringLiteral("\rNOTICE : Program only supports standard parameter settings of the "
                                         "special software file!\rContact us for a customized file."));
    // The caller reaches this only after FirstFlashPosition found no entry for this firmware, so a
    // successful add makes the new entry the first match.
    return FirstFlashPosition(firmware);
}

void rebuildForSelection()
{
    AppState &st = appState();
    // Both callers in this file run this only after DriveTypeCode and FlashNumber have been set
    // for the new selection.
    st.Modified = false;
    ResetTables(true);
}
} // namespace

bool scandriveprocedure(ScanMode mode)
{
    AppState &st = appState();
    DriveSelectionState &sel = driveSelection();
    // Cleared before the read, so a failed read leaves -1 in both values and in firmwareFromDrive.
    st.DriveFirmwareRead = -1;
    st.DriveTypeRead = -1;
    st.DriveControlModeRead = 0;
    sel.firmwareFromDrive = -1;

    int firmware = -1;
    int model = -1;
    ReadDriveIdentity(firmware, model);
    st.DriveFirmwareRead = firmware;
    st.DriveTypeRead = model;
    // A negative firmware or model from ReadDriveIdentity means the read failed; neither selection
    // slot is touched.
    if (firmware < 0 || model < 0)
        return false;
    sel.firmwareFromDrive = firmware;

    int flash = -1;
    // With standard software, DriveFirmwareRead becomes 0 and flash position 0 is used, while
    // firmwareFromDrive keeps the number the drive actually reported.
    if (st.StandardSoftware) {
        st.DriveFirmwareRead = 0;
        flash = 0;
    } else {
        flash = FirstFlashPosition(st.DriveFirmwareRead);
    }
    if (flash < 0) {
        // Answering No returns false before any selection slot changes.
        if (prompter().ask(PromptKind::Warning,
                           QStringLiteral("Firmware Version not supported by program!, Create file?"), Yes | No)
            != Yes)
            return false;
        flash = createFlashEntry(quint16(st.DriveFirmwareRead), mode);
    }
    // Without an entry the lists keep their software item, and a command's
    // result keeps the application's own; adopting the drive then refuses.
    if (flash < 0)
        flash = mode == ScanMode::Window ? sel.shownFlash : st.FlashIndex;
    if (mode == ScanMode::Window)
        sel.shownFlash = flash;
    else
        sel.scanFlash = flash;

    // The flash slot is already stored when this model check fails and returns false.
    const int position = LastModelPosition(st.DriveTypeRead);
    if (position < 0) {
        ShowMessage(PromptKind::Warning, QStringLiteral("DRIVE MODEL NOT SUPPORTED by PROGRAM!"));
        return false;
    }
    if (mode == ScanMode::Window)
        sel.shownModel = position;
    else
        sel.scanModel = position;
    return true;
}

void Transfer_ScanData_to_Table()
{
    const AppState &st = appState();
    DriveSelectionState &sel = driveSelection();
    // The application's current selection is remembered first, so the update below compares the
    // scan against it. If the scan found the same model and flash and ControlMode is unchanged,
    // nothing is rebuilt.
    sel.rememberedModel = st.DriveTypeIndex;
    sel.rememberedFlash = st.FlashIndex;
    sel.rememberedControlMode = st.ControlMode;
    sel.rememberedModelCode = st.DriveTypeCode;
    sel.rememberedFlashNumber = st.FlashNumber;
    sel.shownModel = sel.scanModel;
    sel.shownFlash = sel.scanFlash;
    Update_Control_Table_and_Default_settings();
}

void Update_Control_Table_and_Default_settings()
{
    AppState &st = appState();
    DriveSelectionState &sel = driveSelection();
    // An out-of-range shown position returns with nothing changed in appState.
    if (!validModel(sel.shownModel) || !validFlash(sel.shownFlash))
        return;
    st.DriveTypeIndex = sel.shownModel;
    st.FlashIndex = sel.shownFlash;
    // The indices are already copied when this early return is taken; only the codes and the
    // rebuild are skipped.
    if (sel.shownModel == sel.rememberedModel && sel.shownFlash == sel.rememberedFlash
        && st.ControlMode == sel.rememberedControlMode)
        return;

    const ParameterDatabase &db = parameterDatabase();
    st.DriveTypeCode = db.DriveModelTable[std::size_t(sel.shownModel)].modelCode;
    st.FlashNumber = db.FlashTable[std::size_t(sel.shownFlash)].flashNumber;
    rebuildForSelection();
    // Flash positions up to kLastBuiltInFlashIndex need no file. Any later position must load its
    // definition file, named from FlashNumber, or the selection falls back.
    if (st.FlashIndex <= kLastBuiltInFlashIndex || LoadFlashDefinition(FlashFileName(st.FlashNumber)))
        return;

    ShowMessage(PromptKind::Warning, QStringLiteral("NOT POSSIBLE TO ACTIVATE SELECTED FILE!"));
    // The fallback moves both the shown flash and FlashIndex to position 1 and rebuilds again; the
    // remembered selection is not updated.
    const int fallback = 1;
    if (!validFlash(fallback))
        return;
    sel.shownFlash = fallback;
    st.FlashIndex = fallback;
    st.FlashNumber = db.FlashTable[std::size_t(fallback)].flashNumber;
    rebuildForSelection();
}

bool AdoptDriveModel(bool standardSoftwareIndexRule)
{
    AppState &st = appState();
    // Standard software replaces the reported firmware before the lookup: 1 when transparent,
    // otherwise 0.
    if (st.StandardSoftware)
        st.DriveFirmwareRead = st.TransparentSoftware ? 1 : 0;
    const int flash = LastFlashPosition(st.DriveFirmwareRead);
    if (flash < 0) {
        ShowMessage(PromptKind::Warning, QStringLiteral("Firmware Version NOT SUPPORTED by PROGRAM!"));
        return false;
    }
    const int model = LastModelPosition(st.DriveTypeRead);
    if (model < 0) {
        ShowMessage(PromptKind::Warning, QStringLiteral("DRIVE TYPE NOT SUPPORTED by PROGRAM!"));
        return false;
    }
    st.FlashNumber = quint16(st.DriveFirmwareRead);
    // Under the rule, standard transparent software gets FlashIndex 1 even if LastFlashPosition(1)
    // found position 3. FlashNumber still takes the read number.
    st.FlashIndex = (standardSoftwareIndexRule && st.StandardSoftware) ? (st.TransparentSoftware ? 1 : 0) : flash;
    st.DriveTypeIndex = model;
    st.DriveTypeCode = st.DriveTypeRead;
    DriveSelectionState &sel = driveSelection();
    // Also stored as the scan positions, so a later Transfer_ScanData_to_Table hands over the same
    // selection.
    sel.scanFlash = st.FlashIndex;
    sel.scanModel = model;
    return ActivateModel();
}

void RememberDriveSelection(int modelIndex, int flashIndex)
{
    DriveSelectionState &sel = driveSelection();
    const AppState &st = appState();
    sel.rememberedModel = modelIndex;
    sel.rememberedFlash = flashIndex;
    // The indices come from the arguments, but the control mode and codes come from the current
    // appState.
    sel.rememberedControlMode = st.ControlMode;
    sel.rememberedModelCode = st.DriveTypeCode;
    sel.rememberedFlashNumber = st.FlashNumber;
}

void BeginDriveSelection()
{
    AppState &st = appState();
    DriveSelectionState &sel = driveSelection();
    // Stays true unless AcceptDriveSelection runs and clears it.
    st.DriveSelectionCancelled = true;
    sel.shownFlash = st.FlashIndex;
    sel.shownModel = st.DriveTypeIndex;
    sel.rememberedModel = sel.shownModel;
    sel.rememberedFlash = sel.shownFlash;
    sel.rememberedControlMode = st.ControlMode;
    sel.rememberedModelCode = st.DriveTypeCode;
    sel.rememberedFlashNumber = st.FlashNumber;
    // This is applied after remembering. If standard software's entry differs from FlashIndex,
    // Accept therefore sees a change and asks before applying it.
    if (st.StandardSoftware)
        sel.shownFlash = st.TransparentSoftware ? 1 : 0;
}

bool AcceptDriveSelection()
{
    AppState &st = appState();
    const DriveSelectionState &sel = driveSelection();
    // Cleared before the question, so answering No still leaves it false while returning false.
    st.DriveSelectionCancelled = false;
    if (sel.shownModel != sel.rememberedModel || sel.shownFlash != sel.rememberedFlash) {
        const QStringList models = DriveModelNames();
        const QStringList flashes = FlashEntryNames();
        // QStringList::value gives an empty string for an out-of-range position, so the log line
        // never indexes past a list.
        AppendEventLog(QStringLiteral("Drive setup changed to: ") + models.value(sel.shownModel)
                       + QStringLiteral(", Software: ") + flashes.value(sel.shownFlash));
        if (prompter().ask(PromptKind::Warning,
                           QStringLiteral("Drive selection has been changed, program will now change program "
                                          "parameters to match your selection! Proceed?"),
                           Yes | No)
            != Yes)
            return false;
    }
    // Runs even when nothing changed; the update then returns early after copying the indices.
    Update_Control_Table_and_Default_settings();
    return true;
}

void CancelDriveSelection()
{
    AppState &st = appState();
    DriveSelectionState &sel = driveSelection();
    st.DriveSelectionCancelled = true;
    sel.shownModel = sel.rememberedModel;
    sel.shownFlash = sel.rememberedFlash;
    // ControlMode is restored too, unlike in the Begin/Accept path, which never writes it.
    st.ControlMode = sel.rememberedControlMode;
    st.FlashIndex = sel.rememberedFlash;
    st.DriveTypeIndex = sel.rememberedModel;
    // The number goes back with its index, so the two never disagree.
    st.FlashNumber = sel.rememberedFlashNumber;
    st.DriveTypeCode = sel.rememberedModelCode;
}
