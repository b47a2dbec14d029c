/*
 * Reads a flash definition text from a device and turns it into a FlashDefinition plus edited
 * copies of the parameter and signal records it redefines. LineReader hands out Latin-1 lines and
 * counts them. Reader sends each line to a handler chosen by the last section header it saw,
 * checks it, and edits its working copies of the tables. The first fault stops reading and is kept
 * as a FlashReadError. Only a fully good input hands out the changed records, by index.
 * FlashFaultMessages turns an error into the texts shown to the user.
 */
#include "FlashDefinitionReader.h"

#include "base/HexDigit.h"
#include "params/DriveModels.h"

#include <QIODevice>
#include <cfloat>
#include <cmath>
#include <set>

namespace {
// Each split field, and each list item text, is cut to this many characters once the field count
// has been checked.
constexpr int kFieldLength = 50;
constexpr int kFlashNameTextLength = 35;
// Parameter and monitor lines both use this layout: identification, title, unit, serial address,
// the mode values, minimum (field 8), maximum, step, the mode flags, edit type (15), run flag (16)
// and spare byte (17).
constexpr int kParameterFieldCount = 18;
constexpr int kDefaultFieldCount = 5;
constexpr int kListItemFieldCount = 5;
// Counted after blanks are removed, so a flash number may have at most six characters.
constexpr int kFlashNumberTextLimit = 7;
// Default lines shorter than this are passed over without a fault, which also covers blank lines.
constexpr int kShortestDefaultLine = 14;
// Parameter lines shorter than this, blank ones included, are passed over without a fault.
constexpr int kShortestParameterLine = 12;
// Monitor identifications run from U1-01 to U1-44.
constexpr int kHighestMonitorNumber = 44;
// Redefined parameters get a flash set from index 8 up to the end of the set, and signals get one
// from index 5; see indexesFrom.
constexpr int kFirstRedefinedParameterFlash = 8;
constexpr int kFirstRedefinedSignalFlash = 5;

// The section of the last header line, which decides how each following line is read. It stays
// None until the first header.
enum class Section {
    None,
    Information,
    FlashNumber,
    FlashName,
    SerialAddress,
    Defaults,
    CaseTitle,
    Parameters,
    Monitor
};

struct Header
{
    const char *text;
    Section section;
};

// A line is a header only when it equals one of these texts exactly after trimming. In the flash
// name, parameter and monitor sections lines keep their case, so a header there must already be in
// capitals.
const Header kHeaders[] = {
    {"[FLASH FILE INFORMATION]", Section::Information},
    {"[FLASH NO.]", Section::FlashNumber},
    {"[FLASH NAME]", Section::FlashName},
    {"[SERIAL ADDRESS]", Section::SerialAddress},
    {"[DEFAULT PARAMETERS]", Section::Defaults},
    {"[CASE TITLE]", Section::CaseTitle},
    {"[FLASH PARAMETERS]", Section::Parameters},
    {"[FLASH MONITOR]", Section::Monitor},
};

std::optional<Section> headerSection(const QString &line)
{
    for (const Header &h : kHeaders) {
        if (line == QLatin1String(h.text))
            return h.section;
    }
    return std::nullopt;
}

// Space and every control character, tab included, count as blank.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// An all-blank line comes back empty.
QString trimBlanks(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

// Removes blanks anywhere in the text, so "12 34" becomes "1234".
QString withoutBlanks(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (!isBlank(c))
            out.append(c);
    }
    return out;
}

// Only a to z: the file is single-byte text and other letters keep their case.
QChar upperAscii(QChar c)
{
    // Subtracting 32 moves a to z onto A to Z in Latin-1.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

QString upperAscii(QString s)
{
    for (QChar &c : s)
        c = upperAscii(c);
    return s;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Numbers the reader does not check: a text that is no number reads as 0,
// and so does one beyond single precision, so no infinity or NaN reaches a
// record.
int toInteger(const QString &field)
{
    // A fractional text such as "1.5" is no integer and reads as 0.
    bool ok = false;
    const int v = field.toInt(&ok);
    return ok ? v : 0;
}

float toReal(const QString &field)
{
    bool ok = false;
    const double v = field.toDouble(&ok);
    // For example "1e40" is finite as a double but beyond FLT_MAX, so it reads as 0.
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        return 0;
    return float(v);
}

bool isFlag(const QString &field, char upper)
{
    // Only the first character counts, in either case, so "v" and "Valid" both set the flag.
    return !field.isEmpty() && upperAscii(field.at(0)) == QLatin1Char(upper);
}

// The words a definition may give instead of a number. Each stands for a
// placeholder that ResolvePlaceholders replaces with a constant of the model;
// a word means something only in the fields whose column names a placeholder,
// elsewhere it is a text that is no number.
struct Token
{
    // Compared exactly, with case, against the whole field, so "mininpv" is no token and reads as
    // 0.
    const char *text;
    std::optional<long> value; // the values of the control modes
    std::optional<long> minimum;
    std::optional<long> maximum;
    std::optional<long> step;
};

using namespace Placeholder;
// The current placeholders count up from ValueCurrent01 and MinimumCurrent01, and the maxima for
// 1.2 to 1.9 count down from MaximumCurrent11. For example INVRC13 in the maximum column gives
// MaximumCurrent11 - 2.
const Token kTokens[] = {
    {"MININPV", ValueVoltageMin, MinimumVoltage, {}, {}},
    {"MAXINPV", ValueVoltageMax, {}, MaximumVoltage, {}},
    {"MAXINPV08", ValueVoltageMax08, {}, {}, {}},
    {"DCBUSLVN", ValueDcBusLevel, {}, {}, {}},
    {"MINDCBUS", ValueDcBusMin, MinimumZero, {}, {}},
    {"MAXDCBUS", ValueDcBusMax, {}, MaximumZero, {}},
    {"INVRSTEP", {}, {}, {}, InverseStep},
    // The rated current times 0.1 to 2.0.
    {"INVRC01", ValueCurrent01, MinimumCurrent01, {}, {}},
    {"INVRC02", ValueCurrent01 + 1, MinimumCurrent01 + 1, {}, {}},
    {"INVRC03", ValueCurrent01 + 2, MinimumCurrent01 + 2, {}, {}},
    {"INVRC04", ValueCurrent01 + 3, MinimumCurrent01 + 3, {}, {}},
    {"INVRC05", ValueCurrent01 + 4, MinimumCurrent01 + 4, {}, {}},
    {"INVRC06", ValueCurrent01 + 5, MinimumCurrent01 + 5, {}, {}},
    {"INVRC07", ValueCurrent01 + 6, MinimumCurrent01 + 6, {}, {}},
    {"INVRC08", ValueCurrent01 + 7, MinimumCurrent01 + 7, {}, {}},
    {"INVRC09", ValueCurrent01 + 8, MinimumCurrent01 + 8, {}, {}},
    {"INVRC10", ValueCurrent10, MinimumCurrent10, MaximumCurrent10, {}},
    {"INVRC11", {}, {}, MaximumCurrent11, {}},
    {"INVRC12", {}, {}, MaximumCurrent11 - 1, {}},
    {"INVRC13", {}, {}, MaximumCurrent11 - 2, {}},
    {"INVRC14", {}, {}, MaximumCurrent11 - 3, {}},
    {"INVRC15", {}, {}, MaximumCurrent11 - 4, {}},
    {"INVRC16", {}, {}, MaximumCurrent11 - 5, {}},
    {"INVRC17", {}, {}, MaximumCurrent11 - 6, {}},
    {"INVRC18", {}, {}, MaximumCurrent11 - 7, {}},
    {"INVRC19", {}, {}, MaximumCurrent11 - 8, {}},
    {"INVRC20", {}, {}, MaximumCurrent20, {}},
};

// The placeholder a field's word stands for in that column, else the number.
float numberOrToken(const QString &field, std::optional<long> Token::*column)
{
    // The search stops at the first token whose text matches. If that token has no placeholder for
    // the column, the word falls through to toReal and reads as 0; for example MAXINPV in the
    // minimum column gives 0.
    for (const Token &t : kTokens) {
        if (field == QLatin1String(t.text)) {
            if (const std::optional<long> &placeholder = t.*column)
                return float(*placeholder);
            break;
        }
    }
    return toReal(field);
}

bool isAllowedStep(double step)
{
    // Only exact powers of ten from 1 to 10000 are accepted. checkRange rounds the step before it
    // gets here.
    return step == 1 || step == 10 || step == 100 || step == 1000 || step == 10000;
}

bool outside(float value, float minimum, float maximum)
{
    // The limits themselves are inside.
    return value < minimum || value > maximum;
}

IndexSet indexesFrom(int first)
{
    // The loop sets bits from first to the last index of the set. A first at or beyond the set's
    // size leaves it empty.
    IndexSet s;
    for (int i = first; i < int(s.size()); ++i)
        s.set(size_t(i));
    return s;
}

// The parts of an identification such as "B1-07": the group letter, the sub-group digit and the
// two-digit number.
struct Identification
{
    char letter = 0; // upper case
    char subGroup = 0;
    quint16 number = 0;
    QString id; // as messages name it
};

// Callers must already have checked five characters with digits at 1, 3 and 4. For example "b1-07"
// gives letter 'B', sub-group '1', number 7 and id "B1-07".
Identification identificationAt(const QString &line)
{
    Identification ident;
    ident.letter = char(upperAscii(line.at(0)).unicode());
    ident.subGroup = char(line.at(1).unicode());
    ident.number = quint16((line.at(3).unicode() - '0') * 10 + (line.at(4).unicode() - '0'));
    ident.id = QLatin1Char(ident.letter) + line.mid(1, 4);
    return ident;
}

std::optional<Identification> parameterIdentification(const QString &line)
{
    static const QLatin1String kLetters("ABCDEFHLOP");
    // The letter may be given in lower case; the sub-group must be a digit and the separator a
    // '-'.
    if (line.size() < 5 || !kLetters.contains(upperAscii(line.at(0))) || !isDigit(line.at(1))
        || line.at(2) != QLatin1Char('-') || !isDigit(line.at(3)) || !isDigit(line.at(4)))
        return std::nullopt;
    return identificationAt(line);
}

std::optional<Identification> monitorIdentification(const QString &line)
{
    // Only the U1 group is a monitor group; "U1-00" and "U1-45" are refused by the number check
    // below.
    if (line.size() < 5 || upperAscii(line.at(0)) != QLatin1Char('U') || line.at(1) != QLatin1Char('1')
        || line.at(2) != QLatin1Char('-') || !isDigit(line.at(3)) || !isDigit(line.at(4)))
        return std::nullopt;
    Identification ident = identificationAt(line);
    if (ident.number < 1 || ident.number > kHighestMonitorNumber)
        return std::nullopt;
    return ident;
}

bool matches(const ParameterRecord &r, const Identification &ident)
{
    // A record matches only when all three parts are equal. Several records may match the same
    // identification, and callers handle each of them.
    return r.groupLetter == ident.letter && r.subGroup == ident.subGroup && r.number == ident.number;
}

// A ';' ends the line; the rest is split at ','.
std::optional<FlashFault> splitFields(const QString &line, int count, QStringList &fields)
{
    const qsizetype end = line.indexOf(QLatin1Char(';'));
    // A line without ';' is taken whole.
    fields = (end < 0 ? line : line.left(end)).split(QLatin1Char(','));
    if (fields.size() > count)
        return FlashFault::TooManyFields;
    // An empty last field also counts as too few, so "B1-01,1,2,3," is refused even though it has
    // five fields.
    if (fields.size() < count || fields.last().isEmpty())
        return FlashFault::TooFewFields;
    for (QString &f : fields)
        f.truncate(kFieldLength);
    return std::nullopt;
}

// What a parameter or signal line carries.
struct LineDefinition
{
    // Everything a parameter or signal line gives, read but not yet checked. checkRange and
    // readList check it before replaceRecord copies it into a record.
    Identification ident;
    QString title;
    QString unit;
    quint16 serialAddress = 0;
    std::array<float, kControlModeCount> values{};
    float minimum = 0;
    float maximum = 0;
    float rangeStep = 0;
    std::array<quint8, kControlModeCount> modeEnabled{};
    int editType = 0;
    quint8 runEditable = 0;
    quint8 spareByte = 0;
    QList<ListItem> listItems;
};

// For a list parameter integerValues is true, so the mode values are read as plain integers (the
// list codes); tokens and fractions then read as 0. Title and unit are cut to the record's
// lengths.
LineDefinition lineDefinition(const Identification &ident, const QStringList &f, bool integerValues)
{
    LineDefinition d;
    d.ident = ident;
    d.title = f[1].left(kTitleLength);
    d.unit = f[2].left(kUnitLength);
    d.serialAddress = quint16(toInteger(f[3]));
    d.editType = toInteger(f[15]);
    for (int m = 0; m < kControlModeCount; ++m) {
        d.values[m] = integerValues ? float(toInteger(f[4 + m])) : numberOrToken(f[4 + m], &Token::value);
        d.modeEnabled[m] = isFlag(f[11 + m], 'V') ? 1 : 0;
    }
    d.minimum = numberOrToken(f[8], &Token::minimum);
    d.maximum = numberOrToken(f[9], &Token::maximum);
    d.rangeStep = numberOrToken(f[10], &Token::step);
    d.runEditable = isFlag(f[16], 'R') ? 1 : 0;
    d.spareByte = quint8(toInteger(f[17]));
    return d;
}

// Only the fields a line carries change; the record keeps its place, list
// number, page, code, flags of size and class, and its values in memory.
void replaceRecord(ParameterRecord &r, const LineDefinition &d, const IndexSet &flashSet, bool withList)
{
    r.groupLetter = d.ident.letter;
    r.subGroup = d.ident.subGroup;
    r.number = d.ident.number;
    r.title = d.title;
    r.unit = d.unit;
    r.serialAddress = d.serialAddress;
    r.values = d.values;
    r.minimum = d.minimum;
    r.maximum = d.maximum;
    r.rangeStep = d.rangeStep;
    r.modeEnabled = d.modeEnabled;
    r.editType = quint8(d.editType);
    r.runEditable = d.runEditable;
    r.spareByte = d.spareByte;
    r.flashSet = flashSet;
    if (withList)
        r.listItems = d.listItems;
}

// Counts the lines it hands out, so faults can name the line just read, or the next one when
// reading fails.
class LineReader
{
public:
    explicit LineReader(QIODevice &in) : m_in(in) {}

    // False at the end of the input, or when it cannot be read (failed()).
    bool next(QString &line)
    {
        if (m_failed || m_in.atEnd())
            return false;
        QByteArray bytes = m_in.readLine();
        if (bytes.isEmpty()) {
            m_failed = true; // not at the end, yet nothing came
            return false;
        }
        ++m_number;
        // Takes off '\n' and then '\r', so LF and CRLF endings give the same text.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Latin-1 turns each byte into one character, so byte positions and character positions
        // agree.
        line = QString::fromLatin1(bytes);
        return true;
    }
    int number() const { return m_number; }
    bool failed() const { return m_failed; }

private:
    QIODevice &m_in;
    int m_number = 0;
    bool m_failed = false;
};

// Works on its own copies of the tables, so the caller's records stay unchanged whatever the
// outcome.
class Reader
{
public:
    Reader(QIODevice &in, const std::vector<ParameterRecord> &parameters,
           const std::vector<ParameterRecord> &signalRecords)
        : m_lines(in), m_parameters(parameters), m_signals(signalRecords)
    {
        // A load starts from these, not from the start values of the program.
        m_def.serial.referenceMaximum = 0;
        m_def.serial.referenceMinimum = 0;
    }

    // Stops at the first line whose handler returns false. A read failure is reported as a
    // FileError on the line after the last good one. Only an input that ended cleanly gets the
    // checks of checkEnd.
    FlashReadResult run()
    {
        QString raw;
        bool good = true;
        while (good && m_lines.next(raw))
            good = handleLine(raw);
        if (good) {
            if (m_lines.failed())
                fail(FlashFault::FileError, m_lines.number() + 1);
            else
                checkEnd();
        }

        FlashReadResult result;
        result.definition = m_def;
        result.error = m_error;
        // On any fault the result carries no records, only the error and the partly filled
        // definition.
        if (m_error)
            return result;
        // The std::set yields each changed index once, in ascending order, however many lines
        // touched that record.
        for (int i : m_changedParameters)
            result.definition.parameters.emplace(i, m_parameters[size_t(i)]);
        for (int i : m_changedSignals)
            result.definition.signalRecords.emplace(i, m_signals[size_t(i)]);
        return result;
    }

private:
    // Always returns false, so handlers can report a fault and stop reading in one statement.
    // Reading stops at the first fault, so that fault is the one kept.
    bool fail(FlashFault fault, int line, const QString &id = QString())
    {
        m_error = FlashReadError{fault, line, id};
        return false;
    }

    // The input ended before a list was complete.
    bool failAtEnd(FlashFault fault, const QString &id)
    {
        if (m_lines.failed())
            return fail(FlashFault::FileError, m_lines.number() + 1);
        return fail(fault, 0, id);
    }

    bool handleLine(const QString &raw)
    {
        QString line = trimBlanks(raw);
        // The case is decided by the section before this line, so a header that ends a
        // case-keeping section must be written in capitals.
        const bool keepsCase =
            m_section == Section::FlashName || m_section == Section::Parameters || m_section == Section::Monitor;
        if (!keepsCase)
            line = upperAscii(line);

        if (const std::optional<Section> header = headerSection(line)) {
            // The parameters header is refused unless a flash number and a flash name came
            // earlier. When both are missing, one fault carries both messages.
            if (*header == Section::Parameters && (!m_def.hasFlashNumber || !m_def.hasFlashName)) {
                const FlashFault fault = !m_def.hasFlashNumber && !m_def.hasFlashName
                                             ? FlashFault::ParametersBeforeNumberAndName
                                             : (!m_def.hasFlashNumber ? FlashFault::ParametersBeforeNumber
                                                                      : FlashFault::ParametersBeforeName);
                return fail(fault, m_lines.number());
            }
            m_section = *header;
            return true;
        }

        switch (m_section) {
        case Section::None:
        case Section::Information:
        case Section::CaseTitle:
            return true;
        case Section::FlashNumber:
            return readFlashNumber(line);
        case Section::FlashName:
            // Each non-empty line replaces the name, so the last one in the section counts.
            if (!line.isEmpty()) {
                m_def.flashName = line.left(kFlashNameTextLength);
                m_def.hasFlashName = true;
            }
            return true;
        case Section::SerialAddress:
            // Uses the raw line: serial lines are neither trimmed nor upper-cased, and never fail.
            readSerialLine(raw);
            return true;
        case Section::Defaults:
            return readDefaultLine(line);
        case Section::Parameters:
            return readParameterLine(line);
        case Section::Monitor:
            return readSignalLine(line);
        }
        return true;
    }

    bool readFlashNumber(const QString &line)
    {
        // A blank line is passed over. "12 345" reads as 12345. A text that is no number, such as
        // "12A", gives 0 yet still counts as a flash number given; a later line replaces it.
        const QString digits = withoutBlanks(line);
        if (digits.isEmpty())
            return true;
        if (digits.size() >= kFlashNumberTextLimit)
            return fail(FlashFault::FlashNumberTooLong, m_lines.number());
        m_def.flashNumber = toInteger(digits);
        m_def.hasFlashNumber = true;
        return true;
    }

    // Taken as read: neither trimmed nor upper-cased.
    void readSerialLine(const QString &raw)
    {
        // Both mode lines are compared exactly, with case and without trailing blanks.
        if (raw.isEmpty() || raw == QLatin1String("AUTO INIT MODE") || raw == QLatin1String("NO AUTO INIT MODE"))
            return;
        const QChar kind = raw.at(0);
        const QString rest = raw.mid(1);
        SerialReference &s = m_def.serial;
        // Only an upper-case E sets the unit. A lower-case e reaches the switch below, finds no
        // case and is ignored.
        if (kind == QLatin1Char('E')) {
            s.referenceUnit = rest.left(kReferenceUnitLength);
            return;
        }
        if (rest.isEmpty())
            return;
        switch (upperAscii(kind).unicode()) {
        case 'H':
            // Only the first six characters after the letter are read, so "H1234567" reads
            // "123456". The step below is read from five.
            s.referenceMaximum = serialNumber(rest.left(6));
            break;
        case 'L':
            s.referenceMinimum = serialNumber(rest.left(6));
            break;
        case 'P':
            s.referenceStep = serialNumber(rest.left(5));
            break;
        default:
            break; // S and R name drive registers this program does not use; the rest is ignored
        }
    }

    // A number beyond 16 bits would wrap round to an unrelated limit, so it
    // counts as no valid number.
    quint16 serialNumber(const QString &text)
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        // Set again by every H, L or P line, so it reflects only the most recent of them. A value
        // that fails, such as "70000", stores 0 and turns the end checks and limitsGiven off.
        m_limitsPending = ok && v >= 0 && v <= 0xFFFF;
        return m_limitsPending ? quint16(v) : 0;
    }

    bool readDefaultLine(const QString &line)
    {
        if (line.size() < kShortestDefaultLine)
            return true;
        const int n = m_lines.number();
        const std::optional<Identification> ident = parameterIdentification(line);
        // A line long enough to count must start with a valid parameter identification.
        if (!ident)
            return fail(FlashFault::UnknownLine, n);
        QStringList f;
        if (const std::optional<FlashFault> fault = splitFields(line, kDefaultFieldCount, f))
            return fail(*fault, n);
        // Defaults are integers; a fractional text reads as 0.
        std::array<float, kControlModeCount> values{};
        for (int m = 0; m < kControlModeCount; ++m)
            values[m] = float(toInteger(f[1 + m]));

        // Defaults for P groups are not checked against ranges. For other groups every value must
        // lie inside the limits of each matching record.
        if (ident->letter != 'P') {
            for (const ParameterRecord &r : m_parameters) {
                if (!matches(r, *ident))
                    continue;
                for (float v : values) {
                    if (outside(v, r.minimum, r.maximum))
                        return fail(FlashFault::ValueOutOfRange, n);
                }
            }
        }
        // Each matching record gets the values. A default line that matches no record changes
        // nothing and raises no fault, unlike parameter and monitor lines.
        for (size_t i = 0; i < m_parameters.size(); ++i) {
            if (matches(m_parameters[i], *ident)) {
                m_parameters[i].values = values;
                m_changedParameters.insert(int(i));
            }
        }
        return true;
    }

    // Every record of this letter whose sub-group digit is in subGroups gets the flash set from
    // index 8 onward, and is marked changed. For example 'E' with "345" covers E3, E4 and E5.
    void widenFlashSet(char letter, QLatin1String subGroups)
    {
        for (size_t i = 0; i < m_parameters.size(); ++i) {
            ParameterRecord &r = m_parameters[i];
            if (r.groupLetter == letter && subGroups.contains(QLatin1Char(r.subGroup))) {
                r.flashSet = indexesFrom(kFirstRedefinedParameterFlash);
                m_changedParameters.insert(int(i));
            }
        }
    }

    // Checks shared by parameter and signal lines; also fixes the step to
    // the power of ten that passed, so a step of 9.6 cannot reach a record.
    bool checkRange(LineDefinition &d, int n)
    {
        // The checks run in this order: limits, step, values, register fit. A file with more than
        // one of these faults reports the first.
        if (d.minimum > d.maximum)
            return fail(FlashFault::RangeCheck, n);
        // Rounded to nearest, so 9.6 passes as 10 and 0.4 rounds to 0, which fails.
        const double step = std::nearbyint(double(d.rangeStep));
        if (!isAllowedStep(step))
            return fail(FlashFault::ValueOutOfRange, n);
        for (float v : d.values) {
            if (outside(v, d.minimum, d.maximum))
                return fail(FlashFault::ValueOutOfRange, n);
        }
        if (!fitsRegister(d.minimum, d.maximum, step))
            return fail(FlashFault::RangeCheck, n);
        d.rangeStep = float(step);
        return true;
    }

    // Every value between the limits must have a register word: 0..65535,
    // or -32768..32767 once the range goes below zero. A range beyond that
    // would be accepted here and wrapped round on its way to the drive.
    static bool fitsRegister(float minimum, float maximum, double step)
    {
        if (!std::isfinite(minimum) || !std::isfinite(maximum))
            return false;
        // A limit that is a placeholder code counts as 0 here.
        const double low = Placeholder::isCode(minimum) ? 0 : std::nearbyint(double(minimum) * step);
        const double high = Placeholder::isCode(maximum) ? 0 : std::nearbyint(double(maximum) * step);
        if (low < 0)
            return low >= -32768 && high <= 32767;
        return high <= 65535;
    }

    bool readParameterLine(const QString &line)
    {
        if (line.size() < kShortestParameterLine)
            return true;
        // These two exact lines, with case, are switches rather than definitions. They widen the
        // flash sets of whole sub-groups and touch no values.
        if (line == QLatin1String("MOTOR 2 SELECT")) {
            widenFlashSet('E', QLatin1String("345"));
            return true;
        }
        if (line == QLatin1String("1040 SOFTWARE")) {
            widenFlashSet('E', QLatin1String("345"));
            widenFlashSet('F', QLatin1String("89"));
            return true;
        }
        const int n = m_lines.number();
        const std::optional<Identification> ident = parameterIdentification(line);
        if (!ident)
            return fail(FlashFault::UnknownLine, n);
        QStringList f;
        if (const std::optional<FlashFault> fault = splitFields(line, kParameterFieldCount, f))
            return fail(*fault, n);
        // Field 15 decides up front whether the values are list codes, before lineDefinition reads
        // them.
        const bool isList = toInteger(f[15]) == 1;
        LineDefinition d = lineDefinition(*ident, f, isList);

        const ParameterRecord *existing = nullptr;
        for (const ParameterRecord &r : m_parameters) {
            if (matches(r, *ident)) {
                existing = &r;
                break;
            }
        }
        // Outside the P groups, a line may not turn a list parameter into a plain one or the other
        // way round. The fault names what the existing record is.
        if (ident->letter != 'P' && existing && int(existing->editType) != d.editType)
            return fail(existing->editType == 1 ? FlashFault::IsList : FlashFault::IsNotList, n);
        if (!checkRange(d, n))
            return false;
        // The list block is read, and its lines consumed, before the unknown-parameter check
        // below. So the list of an unknown parameter is still checked, and its own faults come
        // first.
        if (d.editType == 1) {
            if (!readList(d))
                return false;
        } else if (d.editType != 0) {
            return fail(FlashFault::UnknownType, n);
        }
        // An unknown identification is a fault here, unlike on a default line.
        if (!existing)
            return fail(FlashFault::UnknownParameter, n, ident->id);

        const IndexSet flashSet = indexesFrom(kFirstRedefinedParameterFlash);
        for (size_t i = 0; i < m_parameters.size(); ++i) {
            if (matches(m_parameters[i], *ident)) {
                // Every matching record is replaced. The list goes with it only for type 1, so a
                // plain parameter keeps its existing items.
                replaceRecord(m_parameters[i], d, flashSet, d.editType == 1);
                m_changedParameters.insert(int(i));
            }
        }
        return true;
    }

    // The block after a list parameter's line, taken exactly as read.
    bool readList(LineDefinition &d)
    {
        const QString &id = d.ident.id;
        QString raw;
        // Lines here are compared raw, so "[LIST START]" and "[LIST END]" must match exactly, with
        // no blanks or lower case.
        if (!m_lines.next(raw))
            return failAtEnd(FlashFault::ListHeaderMissingAtEnd, id);
        if (raw != QLatin1String("[LIST START]"))
            return fail(FlashFault::ListHeaderMismatch, m_lines.number(), id);

        // The list limits are the parameter's limits rounded to integers; each code must lie
        // between them.
        const double lowest = std::nearbyint(double(d.minimum));
        const double highest = std::nearbyint(double(d.maximum));
        QList<int> codes; // hexadecimal here, though windows read them as decimal
        for (;;) {
            if (!m_lines.next(raw))
                return failAtEnd(FlashFault::ListEndMissing, id);
            if (raw == QLatin1String("[LIST END]"))
                break;
            const int n = m_lines.number();
            if (raw.size() < 3)
                return fail(FlashFault::ListItemTooShort, n, id);
            // For example "0A-Forward,V,V,V,V;" gives code 10. The separator may be '-' or ':'.
            const int high = HexDigitValue(raw.at(0).unicode());
            const int low = HexDigitValue(raw.at(1).unicode());
            if (high < 0 || low < 0 || (raw.at(2) != QLatin1Char('-') && raw.at(2) != QLatin1Char(':')))
                return fail(FlashFault::ListItemCode, n, id);
            const int code = high * 16 + low;
            // Codes must rise strictly, so a repeated code is refused as an ordering fault.
            if (!codes.isEmpty() && code <= codes.last())
                return fail(FlashFault::ListItemOrder, n, id);
            if (code > highest || code < lowest)
                return fail(FlashFault::ListItemRange, n, id);
            if (d.listItems.size() >= kListItemCapacity)
                return fail(FlashFault::ListTooLong, n, id);
            const qsizetype end = raw.indexOf(QLatin1Char(';'));
            // Without a ';' the item has no fields at all and fails the field check. Field 0
            // starts at the line's start, so the item text keeps its code prefix, for example
            // "0A-Forward".
            const QStringList f = end < 0 ? QStringList() : raw.left(end).split(QLatin1Char(','));
            if (f.size() != kListItemFieldCount || f.last().isEmpty())
                return fail(FlashFault::ListItemFields, n, id);

            ListItem item;
            item.text = f[0].left(kFieldLength);
            for (int m = 0; m < kControlModeCount; ++m)
                item.modeEnabled[m] = isFlag(f[1 + m], 'V') ? 1 : 0;
            d.listItems.append(item);
            codes.append(code);
        }

        const int n = m_lines.number();
        if (d.listItems.isEmpty())
            return fail(FlashFault::ListEmpty, n, id);
        // The default check passes as soon as one mode's rounded default equals the code of an
        // item enabled for that mode. For example defaults 2,0,0,0 pass with one item of code 2
        // enabled for the first mode.
        for (int m = 0; m < kControlModeCount; ++m) {
            const double wanted = std::nearbyint(double(d.values[m]));
            for (qsizetype i = 0; i < d.listItems.size(); ++i) {
                if (d.listItems[i].modeEnabled[m] && codes[i] == wanted)
                    return true;
            }
        }
        return fail(FlashFault::DefaultNotInList, n, id);
    }

    bool readSignalLine(const QString &line)
    {
        // Only fully empty lines are passed over here; there is no shortest length as for
        // parameter lines.
        if (line.isEmpty())
            return true;
        const int n = m_lines.number();
        const std::optional<Identification> ident = monitorIdentification(line);
        if (!ident)
            return fail(FlashFault::UnknownLine, n);
        QStringList f;
        if (const std::optional<FlashFault> fault = splitFields(line, kParameterFieldCount, f))
            return fail(*fault, n);
        // Signal values may use tokens, as parameter values do.
        LineDefinition d = lineDefinition(*ident, f, false);
        if (!checkRange(d, n))
            return false;
        switch (d.editType) {
        case 0:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 12:
            break;
        case 1:
            // The type-1 line still had to pass the field and range checks before being dropped.
            return true; // signals have no lists; such a line is passed over
        default:
            return fail(FlashFault::UnknownType, n);
        }

        bool found = false;
        // Every matching signal is replaced, with the flash set from index 5 onward. Signals never
        // take a list.
        const IndexSet flashSet = indexesFrom(kFirstRedefinedSignalFlash);
        for (size_t i = 0; i < m_signals.size(); ++i) {
            if (matches(m_signals[i], *ident)) {
                replaceRecord(m_signals[i], d, flashSet, false);
                m_changedSignals.insert(int(i));
                found = true;
            }
        }
        if (!found)
            return fail(FlashFault::UnknownMonitorParameter, n, ident->id);
        return true;
    }

    void checkEnd()
    {
        // The name is checked first, so a file missing both the name and the number reports only
        // the missing name.
        if (!m_def.hasFlashName) {
            fail(FlashFault::NameMissing, 0);
            return;
        }
        if (!m_def.hasFlashNumber) {
            fail(FlashFault::NumberMissing, 0);
            return;
        }
        const SerialReference &s = m_def.serial;
        // The serial limits are checked only when the last H, L or P value was a valid number;
        // otherwise limitsGiven ends false.
        if (m_limitsPending) {
            if (s.referenceMaximum < s.referenceMinimum) {
                fail(FlashFault::SerialMaxBelowMin, 0);
                return;
            }
            if (s.referenceStep == 0) {
                fail(FlashFault::SerialStepZero, 0);
                return;
            }
            if (!isAllowedStep(s.referenceStep)) {
                fail(FlashFault::SerialStepWrong, 0);
                return;
            }
        }
        m_def.serial.limitsGiven = m_limitsPending;
    }

    LineReader m_lines;
    // Copies of the caller's tables, edited in place line by line. The changed sets say which
    // entries run() hands out.
    std::vector<ParameterRecord> m_parameters; // working copies, handed out when the file is good
    std::vector<ParameterRecord> m_signals;
    std::set<int> m_changedParameters;
    std::set<int> m_changedSignals;
    FlashDefinition m_def;
    // Set by serialNumber and read only by checkEnd.
    bool m_limitsPending = false;
    Section m_section = Section::None;
    // Empty while reading succeeds; run() tests it to decide whether records are handed out.
    std::optional<FlashReadError> m_error;
};
} // namespace

QStringList FlashFaultMessages(const FlashReadError &e)
{
    const QString n = QString::number(e.line);
    const QString notLoaded = QStringLiteral(", flash file not loaded!");
    const QString firmware = QStringLiteral("Firmware Version");
    const QString numberFirst =
        QLatin1Char(' ') + firmware
        + QStringLiteral(" Information must be set before parameter section!, flash file not loaded!");
    const QString nameFirst =
        QStringLiteral(" FLASH NAME Information must be set before parameter section!, flash file not loaded!");
    switch (e.fault) {
    case FlashFault::FileError:
        return {};
    case FlashFault::FlashNumberTooLong:
        return {QStringLiteral(" FLASH NO. line Error, flash file not loaded!")};
    case FlashFault::ParametersBeforeNumber:
        return {numberFirst};
    case FlashFault::ParametersBeforeName:
        return {nameFirst};
    case FlashFault::ParametersBeforeNumberAndName:
        return {numberFirst, nameFirst};
    case FlashFault::TooManyFields:
        return {QStringLiteral(" To many variables in Parameter line ") + n
                + QStringLiteral(" Error, flash file not loaded!")};
    case FlashFault::TooFewFields:
        return {QStringLiteral(" To few variables in Parameter line ") + n
                + QStringLiteral(" Error, flash file not loaded!")};
    case FlashFault::UnknownLine:
        return {QStringLiteral(" Unknown Parameter line : ") + n + notLoaded};
    case FlashFault::ValueOutOfRange:
        return {QStringLiteral(" Default value not in range in Line : ") + n + notLoaded};
    case FlashFault::IsList:
        return {QStringLiteral(" Parameter is a Drop Down List in line : ") + n + notLoaded};
    case FlashFault::IsNotList:
        return {QStringLiteral(" Parameter is not a Drop Down List in line : ") + n + notLoaded};
    case FlashFault::RangeCheck:
        return {QStringLiteral(" Range check Error in line : ") + n + notLoaded};
    case FlashFault::UnknownType:
        return {QStringLiteral(" Unknown Type specified in Line : ") + n + notLoaded};
    case FlashFault::UnknownParameter:
        return {QStringLiteral(" UNKNOWN PARAMETER : LIST ") + e.id + QStringLiteral("! flash file not loaded!")};
    case FlashFault::UnknownMonitorParameter:
        return {QStringLiteral(" UNKNOWN MONITOR PARAMETER : LIST ") + e.id
                + QStringLiteral("! flash file not loaded!")};
    case FlashFault::ListHeaderMissingAtEnd:
        return {QStringLiteral(" Unexpected end of flash file! flash file not loaded")};
    case FlashFault::ListHeaderMismatch:
        return {QStringLiteral(" LIST HEADER DOES NOT MATCH : LIST ") + e.id
                + QStringLiteral(" flash file not loaded!")};
    case FlashFault::ListEndMissing:
        return {QStringLiteral(" Unexpected end of flash file! flash file not loaded!")};
    case FlashFault::ListItemTooShort:
        return {QStringLiteral(" LIST ITEM ERROR : LIST ") + e.id + QStringLiteral("! Flash file not loaded!")};
    case FlashFault::ListItemCode:
        return {QStringLiteral(" LIST ITEM IDENTIFICATION ERROR : LIST ") + e.id
                + QStringLiteral("! flash file not loaded!")};
    case FlashFault::ListItemOrder:
        return {QStringLiteral(" LIST ERROR, NOT IN ASCENDING ORDER! : LIST ") + e.id
                + QStringLiteral("! Flash file not loaded!")};
    case FlashFault::ListItemRange:
        return {QStringLiteral(" LIST ERROR, LIST ITEM NOT IN SPECIFIED RANGE! : LIST ") + e.id
                + QStringLiteral("! Flash file not loaded!")};
    case FlashFault::ListTooLong:
        return {QStringLiteral(" MAX. NUMBER OF ITEMS EXCEEDED : LIST ") + e.id
                + QStringLiteral("! flash file not loaded!")};
    case FlashFault::ListItemFields:
        return {QStringLiteral(" LIST ITEM ERROR : LIST ") + e.id + QLatin1Char('!')};
    case FlashFault::ListEmpty:
        return {QStringLiteral(" LIST CONTAINS NO ITEMS : LIST ") + e.id + QStringLiteral(" flash file not loaded!")};
    case FlashFault::DefaultNotInList:
        return {QStringLiteral(" DEFAULT VALUE NOT IN LIST : LIST ") + e.id + QLatin1Char('!')};
    case FlashFault::NameMissing:
        return {QStringLiteral(" FLASH NAME INFORMATION MISSING! flash file not loaded!")};
    case FlashFault::NumberMissing:
        return {QLatin1Char(' ') + firmware + QStringLiteral(" MISSING! flash file not loaded!")};
    case FlashFault::SerialMaxBelowMin:
        return {QStringLiteral(" Serial max < Serial min! flash file not loaded!")};
    case FlashFault::SerialStepZero:
        return {QStringLiteral(" Serial ref. step = 0! flash file not loaded!")};
    case FlashFault::SerialStepWrong:
        return {QStringLiteral(" Serial ref. step wrong 1,10,100,1000,10000! flash file not loaded!")};
    }
    return {};
}

// Reads the whole input and returns either a definition with the changed records keyed by index,
// or an error. The tables passed in are copied and never modified.
FlashReadResult ReadFlashDefinition(QIODevice &in, const std::vector<ParameterRecord> &parameters,
                                    const std::vector<ParameterRecord> &signalRecords)
{
    return Reader(in, parameters, signalRecords).run();
}
