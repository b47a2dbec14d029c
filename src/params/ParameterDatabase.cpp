/*
 * Builds and holds the program's parameter and signal tables with their flash and drive-model
 * tables, and converts between a parameter's value and its 16-bit register word. AddParameter and
 * AddSignal add rows one by one: they count positions, check each definition through
 * ReportFatalError and fill the record at that position. BuildAllLists then attaches selection
 * lists chosen by serial address. The value functions work on the grid set by rangeStep, where
 * value times rangeStep is the register number. Most functions come in pairs: one on a given
 * database and context, one on the process-wide instance and the application state.
 */
#include "ParameterDatabase.h"

#include "base/AppState.h"
#include "base/FatalError.h"
#include "params/ListCatalogue.h"

#include <algorithm>
#include <cmath>
#include <memory>

ParameterDatabase::ParameterDatabase()
{
    // Reserving the capacities means growth through recordForRow never moves rows, so references
    // to records already added stay valid while the table fills.
    ParameterTable.reserve(kParameterCapacity);
    SignalTable.reserve(kSignalCapacity);
}

namespace {
std::unique_ptr<ParameterDatabase> &instance()
{
    // Created on first use; resetParameterDatabase swaps in a new object.
    static std::unique_ptr<ParameterDatabase> db = std::make_unique<ParameterDatabase>();
    return db;
}

QString number(int n)
{
    return QString::number(n);
}

QString displayCode(char groupLetter, quint16 number)
{
    // The group letter plus the number padded to two digits, cut to kCodeLength characters: 'F'
    // and 7 give "F07", and 'C' and 123 give "C123" before the cut.
    return (QLatin1Char(groupLetter) + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'))).left(kCodeLength);
}

bool outside(float value, float minimum, float maximum)
{
    return value < minimum || value > maximum;
}

// The record a row fills: position counter - 1, allocated when the table
// does not reach it yet (always so in a start-up build).
ParameterRecord &recordForRow(std::vector<ParameterRecord> &table, int counter, int capacity, const char *capacityText)
{
    // The table grows by one row only, so counter may be at most one past the end; a counter
    // inside the table refills the existing row at counter - 1.
    if (counter > int(table.size())) {
        if (int(table.size()) + 1 > capacity)
            ReportFatalError(QString::fromLatin1(capacityText));
        table.emplace_back();
    }
    return table[size_t(counter - 1)];
}

// Nearest integer, halves to the even neighbour.
double nearest(double x)
{
    // nearbyint follows the current floating-point rounding mode; in the default mode 2.5 gives 2
    // and 3.5 gives 4.
    return std::nearbyint(x);
}
} // namespace

ParameterDatabase &parameterDatabase()
{
    return *instance();
}

void resetParameterDatabase()
{
    // The old database is destroyed here, so any reference or record pointer taken from
    // parameterDatabase() before the call dangles afterwards.
    instance() = std::make_unique<ParameterDatabase>();
}

int ListItemCode(const QString &text)
{
    // Only the first two characters count: "07-Baseblock" gives 7, while "7-x" or an empty text
    // gives -1.
    if (text.size() < 2 || !text.at(0).isDigit() || !text.at(1).isDigit())
        return -1;
    const int tens = text.at(0).digitValue();
    const int ones = text.at(1).digitValue();
    if (tens < 0 || tens > 9 || ones < 0 || ones > 9)
        return -1;
    return tens * 10 + ones;
}

ModelContext currentModelContext()
{
    const AppState &st = appState();
    return ModelContext{st.DriveTypeCode, st.DefaultClass50Hz, st.FlashIndex, st.ControlMode};
}

int currentModeSlot()
{
    return currentModelContext().modeSlot();
}

namespace {
// The columns parameter and signal rows share.
template<typename Definition>
void fillCommonFields(ParameterRecord &r, const Definition &d, int counter)
{
    // listNumber is the row's 1-based position, the number FindParameterByTag takes. modelSet is
    // filled completely, so the row counts for every model.
    r.listNumber = quint16(counter);
    r.groupLetter = d.groupLetter;
    r.subGroup = d.subGroup;
    r.number = d.number;
    r.serialAddress = d.serialAddress;
    r.code = displayCode(d.groupLetter, d.number);
    r.title = d.title.left(kTitleLength);
    r.unit = d.unit.left(kUnitLength);
    r.minimum = d.minimum;
    r.maximum = d.maximum;
    r.rangeStep = d.rangeStep;
    r.modeEnabled = d.modeEnabled;
    r.editType = d.editType;
    r.spareByte = d.spareByte;
    r.flashSet = d.flashSet;
    r.modelSet = fullIndexSet();
}
} // namespace

void AddParameter(ParameterDatabase &db, const ModelContext &context, TableBuildMode mode, const ParameterDefinition &d)
{
    // Pre-increment, so the first row gets position 1. In BuildMode each row must follow the last
    // one built by exactly one; other modes skip the check and leave parameterLastBuilt alone.
    const int counter = ++db.parameterCounter;
    if (mode == BuildMode) {
        if (counter != db.parameterLastBuilt + 1)
            ReportFatalError(QStringLiteral("Parameter list should be an ascending order with stepsize of 1! ")
                             + number(counter));
        db.parameterLastBuilt = counter;
    }
    ParameterRecord &r =
        recordForRow(db.ParameterTable, counter, kParameterCapacity, "Maximum number of parameters exceeded!");

    const QString n = number(counter);
    // The checks run after the row is taken and name its position. Limits must be strictly
    // ordered, the step positive, and every mode's default inside the inclusive limits.
    if (d.minimum >= d.maximum)
        ReportFatalError(QStringLiteral("PARAMETER LIST ERROR MIN>=MAX LIST NO. :") + n);
    if (d.rangeStep == 0)
        ReportFatalError(QStringLiteral("RANGE STEP LIST ERROR LIST NO. :") + n);
    if (d.rangeStep < 0)
        ReportFatalError(QStringLiteral("RANGE STEP LIST ERROR LIST < 0 NO. :") + n);
    static const char *const modeNames[kControlModeCount] = {"VF", "PG", "FL", "FLPG"};
    for (int m = 0; m < kControlModeCount; ++m) {
        if (outside(d.defaults[m], d.minimum, d.maximum))
            ReportFatalError(QStringLiteral("DEFAULT VALUE %1 not in Range LIST NO :").arg(QLatin1String(modeNames[m]))
                             + n);
    }
    if (d.editType > 2)
        ReportFatalError(QStringLiteral("EDIT TYPE is not 0/1 LIST NO :") + n);

    r.pageIndex = d.pageIndex;
    fillCommonFields(r, d, counter);
    r.values = d.defaults;
    r.runEditable = d.runEditable;
    r.sizeDependent = d.sizeDependent;
    r.voltageDependent = d.voltageDependent;
    r.excluded = d.excluded;
    r.accessLevel = d.accessLevel;

    // The default follows the context's control mode. Only ResetMode also overwrites driveValue;
    // other modes keep it as it was.
    const int slot = context.modeSlot();
    if (mode == ResetMode)
        r.driveValue = r.values[slot];
    r.defaultValue = r.values[slot];
}

// Uses the same row rules as AddParameter on the signal counters, without a context. Signals carry
// only the four per-mode values, with no default or drive value.
void AddSignal(ParameterDatabase &db, TableBuildMode mode, const SignalDefinition &d)
{
    const int counter = ++db.signalCounter;
    if (mode == BuildMode) {
        if (counter != db.signalLastBuilt + 1)
            ReportFatalError(QStringLiteral("Oscilloscope list should be an ascending order with stepsize of 1!"));
        db.signalLastBuilt = counter;
    }
    ParameterRecord &r = recordForRow(db.SignalTable, counter, kSignalCapacity,
                                      "Maximum number of oscilloscope U1/U2 parameters exceeded!");

    const QString n = number(counter);
    if (d.minimum >= d.maximum)
        ReportFatalError(QStringLiteral("OSCILLOSCOPE LIST ERROR MIN>=MAX LIST NO. :") + n);
    // A negative step is allowed: it marks a signal that is never polled.
    if (d.rangeStep == 0)
        ReportFatalError(QStringLiteral("OSCILLOSCOPE RANGE STEP LIST ERROR LIST NO. :") + n);
    static const char *const modeNames[kControlModeCount] = {"VF", "PG", "FL", "FLPG"};
    for (int m = 0; m < kControlModeCount; ++m) {
        if (outside(d.values[m], d.minimum, d.maximum))
            ReportFatalError(
                QStringLiteral("OSCILLOSCOPE DEFAULT VALUE %1 not in Range LIST NO :").arg(QLatin1String(modeNames[m]))
                + n);
    }
    if (d.editType > 35)
        ReportFatalError(QStringLiteral("OSCILLOSCOPE EDIT TYPE is not of 0..15 LIST NO :") + n);

    fillCommonFields(r, d, counter);
    r.values = d.values;
}

bool AddFlashEntry(ParameterDatabase &db, int index, quint16 flashNumber, const QString &name)
{
    // index is 1-based and fills slot index - 1. The call changes nothing and fails when index is
    // outside 1 to kFlashCapacity or FlashCount has reached the capacity; passing FlashCount + 1
    // keeps the filled slots contiguous.
    if (index < 1 || index > kFlashCapacity || db.FlashCount >= kFlashCapacity)
        return false;
    db.FlashTable[index - 1] = FlashEntry{quint16(index), flashNumber, name.left(kFlashNameLength)};
    ++db.FlashCount;
    return true;
}

void AddParameter(TableBuildMode mode, const ParameterDefinition &definition)
{
    AddParameter(parameterDatabase(), currentModelContext(), mode, definition);
}

void AddSignal(TableBuildMode mode, const SignalDefinition &definition)
{
    AddSignal(parameterDatabase(), mode, definition);
}

bool AddFlashEntry(int index, quint16 flashNumber, const QString &name)
{
    return AddFlashEntry(parameterDatabase(), index, flashNumber, name);
}

bool AddDriveModel(int index, qint32 modelCode, const QString &name)
{
    return AddDriveModel(parameterDatabase(), index, modelCode, name);
}

bool AddDriveModel(ParameterDatabase &db, int index, qint32 modelCode, const QString &name)
{
    if (index < 1 || index > kDriveModelCapacity || db.DriveModelCount >= kDriveModelCapacity)
        return false;
    db.DriveModelTable[index - 1] = DriveModelEntry{quint16(index), modelCode, name.left(kModelNameLength)};
    ++db.DriveModelCount;
    return true;
}

void AddListItem(ParameterRecord &record, const QString &text)
{
    // Only edit type 1 records take items. Each item is enabled in every control mode, and its
    // value is its position, so the first text gets 0.
    if (record.editType != 1)
        ReportFatalError(QStringLiteral("Error in list, Address:") + number(record.serialAddress));
    if (record.listItems.size() >= kBuiltInListItemLimit)
        ReportFatalError(QStringLiteral("Parameter String list to long, max.=60!"));
    ListItem item;
    item.text = text.left(kListItemTextLength);
    item.modeEnabled = {1, 1, 1, 1};
    item.value = quint16(record.listItems.size());
    record.listItems.append(item);
}

void BuildListItems(ParameterRecord &record)
{
    // Clearing first makes a repeated build replace the list instead of extending it.
    record.listItems.clear();
    const QList<QLatin1String> texts = BuiltInListTexts(record.serialAddress);
    if (texts.isEmpty()) {
        if (record.editType != 0 && record.editType != 2)
            ReportFatalError(QStringLiteral("Edit Type <> 0 but no list found! Address :")
                             + number(record.serialAddress));
        return;
    }
    for (const QLatin1String &text : texts)
        AddListItem(record, text);
}

void BuildAllLists()
{
    BuildAllLists(parameterDatabase());
}

void BuildAllLists(ParameterDatabase &db)
{
    auto &table = db.ParameterTable;
    for (ParameterRecord &r : table)
        r.listItems.clear();
    for (ParameterRecord &r : table)
        BuildListItems(r);
}

void RebuildAllLists()
{
    RebuildAllLists(parameterDatabase());
}

void RebuildAllLists(ParameterDatabase &db)
{
    for (ParameterRecord &r : db.ParameterTable) {
        if (r.editType == 1)
            r.listItems.clear();
        BuildListItems(r);
    }
}

bool IsAvailable(const ParameterRecord &record)
{
    return IsAvailable(record, currentModelContext());
}

bool IsAvailable(const ParameterRecord &record, const ModelContext &context)
{
    const int flashIndex = context.flashIndex;
    // A record is unavailable when it is switched off for the current control mode, or when the
    // flash index is negative, beyond flashSet or not set in it.
    if (record.modeEnabled[context.modeSlot()] == 0)
        return false;
    return flashIndex >= 0 && flashIndex < int(record.flashSet.size()) && record.flashSet.test(size_t(flashIndex));
}

quint16 ToRegister(const ParameterRecord &record, float value)
{
    if (std::isnan(value))
        return 0;
    // Beyond 16 bits a value is held at the nearest word instead of wrapping
    // round to an unrelated number.
    const double scaled = nearest(double(value) * double(record.rangeStep));
    switch (record.editType) {
    case 0:
        // Edit type 0 stores a negative value as the 16-bit two's complement of its scaled
        // magnitude, capped at 32768: -1.5 at step 10 gives 15 and the word 65521. A magnitude
        // that rounds to 0 gives 0, not 65536.
        if (value < 0) {
            const double magnitude = std::min(nearest(-double(value) * double(record.rangeStep)), 32768.0);
            return magnitude <= 0 ? 0 : quint16(65536 - int(magnitude));
        }
        return quint16(std::clamp(scaled, 0.0, 65535.0));
    case 1:
    case 2:
        // List and unsigned types have no negative form: a negative value is clamped to 0.
        return quint16(std::clamp(scaled, 0.0, 65535.0));
    default:
        return 0;
    }
}

namespace {
// A parameter without a usable step (a table fault reported elsewhere) is
// held on whole numbers.
double gridStep(const ParameterRecord &record)
{
    return record.rangeStep > 0 ? double(record.rangeStep) : 1.0;
}

// Limits are floats: 0.34f x 10 is 3.4000001, 0.3f x 10 is 3.0000001. The
// tolerance is far below one register step and far above float noise.
constexpr double kGridTolerance = 1e-3;
} // namespace

long LowestRegisterNumber(const ParameterRecord &record)
{
    // The tolerance keeps float noise from moving a limit by a whole step: a minimum of 0.3 at
    // step 10 gives 3.0000001 - 0.001, ceiling 3, not 4.
    return long(std::ceil(double(record.minimum) * gridStep(record) - kGridTolerance));
}

long HighestRegisterNumber(const ParameterRecord &record)
{
    // The mirror of the lowest number: the last grid point at or below the maximum.
    return long(std::floor(double(record.maximum) * gridStep(record) + kGridTolerance));
}

float GridMinimum(const ParameterRecord &record)
{
    // A grid limit can lie inside the stored limit: a minimum of 0.34 at step 10 gives number 4
    // and grid minimum 0.4.
    return float(double(LowestRegisterNumber(record)) / gridStep(record));
}

float GridMaximum(const ParameterRecord &record)
{
    return float(double(HighestRegisterNumber(record)) / gridStep(record));
}

long RegisterNumber(const ParameterRecord &record, float value)
{
    if (std::isnan(value))
        return 0;
    // By magnitude, so -0.25 and 0.25 mirror; a value half-way between two
    // register numbers is judged by the one further from zero, the stricter
    // choice at either limit.
    const double magnitude = std::round(std::fabs(double(value)) * gridStep(record));
    // std::round takes halves away from zero, so 0.25 at step 10 gives 3 and -0.25 gives -3. The
    // 1e9 bound keeps the conversion to long in range.
    const double bounded = std::min(magnitude, 1e9);
    return value < 0 ? -long(bounded) : long(bounded);
}

bool WithinLimits(const ParameterRecord &record, float value)
{
    if (std::isnan(value))
        return false;
    const long number = RegisterNumber(record, value);
    // The comparison uses register numbers, not floats: 0.26 against a minimum of 0.3 at step 10
    // rounds to 3 and counts as inside.
    return number >= LowestRegisterNumber(record) && number <= HighestRegisterNumber(record);
}

float ClampToLimits(const ParameterRecord &record, float value)
{
    if (std::isnan(value))
        return GridMinimum(record);
    // The upper bound is never below the lower one, so std::clamp stays defined on an empty grid:
    // limits 0.31 and 0.39 at step 10 give 4 and 3, and every value becomes 0.4.
    const long number = std::clamp(RegisterNumber(record, value), LowestRegisterNumber(record),
                                   std::max(LowestRegisterNumber(record), HighestRegisterNumber(record)));
    return float(double(number) / gridStep(record));
}

float FromRegister(const ParameterRecord &record, quint16 word)
{
    const double step = record.rangeStep;
    switch (record.editType) {
    case 0:
        if (step == 0)
            return 0; // a table error; callers report it before converting
        // A word of 32768 or more reads as negative only when the minimum is below zero: 65521 at
        // step 10 gives -1.5, or 6552.1 for a non-negative range.
        if (word >= 32768 && record.minimum < 0)
            return float(-(65536.0 - word) / step);
        return float(word / step);
    case 2:
        if (step == 0)
            return 0;
        return float(word / step);
    case 1:
        return float(word);
    default:
        return 0;
    }
}

void SaveModeValues(ParameterDatabase &db, int slot)
{
    // Copies each record's value in the slot to driveValue; RestoreModeValues below does the
    // reverse.
    for (ParameterRecord &r : db.ParameterTable)
        r.driveValue = r.values[slot];
}

void RestoreModeValues(ParameterDatabase &db, int slot)
{
    for (ParameterRecord &r : db.ParameterTable)
        r.values[slot] = r.driveValue;
}

bool AdoptDriveValues(ParameterDatabase &db, int slot)
{
    bool copied = false;
    for (ParameterRecord &r : db.ParameterTable) {
        // Records disabled in the slot keep their value. The result says whether any record was
        // copied, and the wrapper uses it to set Modified.
        if (r.modeEnabled[slot] == 0)
            continue;
        r.values[slot] = r.driveValue;
        copied = true;
    }
    return copied;
}

void SaveModeValues()
{
    SaveModeValues(parameterDatabase(), currentModeSlot());
}

void RestoreModeValues()
{
    RestoreModeValues(parameterDatabase(), currentModeSlot());
}

void AdoptDriveValues()
{
    if (AdoptDriveValues(parameterDatabase(), currentModeSlot()))
        appState().Modified = true;
}

ParameterRecord *FindParameterByTag(int tag)
{
    auto &table = parameterDatabase().ParameterTable;
    // tag is the 1-based row position; a tag out of range gives nullptr.
    if (tag < 1 || tag > int(table.size()))
        return nullptr;
    return &table[size_t(tag - 1)];
}

QString GroupName(char groupLetter)
{
    // Only 'C' and 'F' have group names; every other letter gets "<->".
    switch (groupLetter) {
    case 'C':
        return QStringLiteral("Advanced Parameters");
    case 'F':
        return QStringLiteral("Basic Parameters");
    default:
        return QStringLiteral("<->");
    }
}
