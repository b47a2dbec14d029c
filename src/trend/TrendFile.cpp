/*
 * Writes and reads the trend data file. The writer builds the 42-line header and the fixed-width
 * data lines in the same field layout that TrendFileReader::classify checks. Each call to classify
 * updates the reader's section and the values seen so far, so one reader must get a file's lines
 * in file order. CheckTrendFileContents runs a whole file through one reader and stops at the
 * first bad or out-of-order line. ReadTrendDataRows makes a second pass that hands on each data
 * line. Both read through ReadTrendFileLine with one reused buffer and decode bytes as Latin-1, so
 * a character position is a byte position.
 */
#include "TrendFile.h"

#include "params/DriveModels.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

const char *const kTrendFileError = "TREND RECORDER DATA FILE ERROR!";
const char *const kTrendSpecialScaling =
    "This trend file contains special scaling, would you like to activate the special scaling?";

namespace {
// The writer's own "  -12.34" is read without the locale; the exact quotient
// m / 10^k is the correctly rounded value, as the locale's reading gives it.
bool readPlainDecimal(QStringView text, double *value)
{
    // Accepts only leading spaces, an optional '-', at least one digit, a point and at least one
    // more digit, with nothing after them. For "  -12.34" the mantissa is 1234 with 2 decimals,
    // giving 1234 / 100 negated, -12.34. Anything else, including trailing spaces or an exponent,
    // returns false and goes to the locale reading.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && text.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    qint64 mantissa = 0;
    int digits = 0;
    int decimals = -1;
    int whole = 0; // digits before the point
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            mantissa = mantissa * 10 + (c - u'0');
            // At most 15 digits keep the mantissa below 10^15 < 2^53, so it and the power of ten
            // are exact doubles and the one division is correctly rounded; this also keeps
            // decimals inside kTens.
            if (++digits > 15)
                return false;
            if (decimals >= 0)
                ++decimals;
            else
                ++whole;
        } else if (c == u'.' && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    // ".5", "12" and "12." are refused here: a whole digit and a decimal digit are both required.
    if (whole == 0 || decimals <= 0)
        return false;
    static constexpr double kTens[] = {1,   10,  100,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = double(mantissa) / kTens[decimals];
    *value = negative ? -v : v;
    return true;
}

bool readReal(QStringView text, double *value)
{
    // The writer's own fields take the exact path; other spellings go to the C locale, which reads
    // '.' as the decimal point whatever the system locale is. NaN and infinities are refused, so a
    // field can't carry them into the plot.
    if (readPlainDecimal(text, value))
        return true;
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QString twoDecimals(double value)
{
    // NaN or infinity becomes 0, so the text stays a number the reader accepts.
    if (!std::isfinite(value))
        value = 0;
    QString text = QLocale::c().toString(value, 'f', 2);
    // A small negative value such as -0.001 rounds to "-0.00"; it is written as "0.00" so zero has
    // one spelling.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

// Checks "S1=...;S2=..." style layout: letter and digit at each start, ';'
// at each end.
bool layoutMatches(const QString &line, int width)
{
    // Precondition: the line holds at least 6 * width characters, or at() goes out of range; the
    // data branch checks for 72 before calling with width 12.
    for (int n = 0; n < kTrendFileChannels; ++n) {
        const int at = n * width;
        if (line.at(at) != QLatin1Char('S') || line.at(at + 1) != QChar(char16_t(u'1' + n))
            || line.at(at + width - 1) != QLatin1Char(';'))
            return false;
    }
    return true;
}
} // namespace

int TrendTimeOfDayMs(QStringView text)
{
    // Positions are fixed: "hh:mm:ss" or "hh:mm:ss:zzz", with ':' at 2 and 5, and at 8 for the
    // long form.
    if (text.size() != 8 && text.size() != 12)
        return -1;
    // Returns -1 on any non-digit, which the range test below catches.
    auto number = [&text](int at, int digits) {
        int v = 0;
        for (int i = at; i < at + digits; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return -1;
    const int h = number(0, 2);
    const int m = number(3, 2);
    const int s = number(6, 2);
    int z = 0;
    if (text.size() == 12) {
        if (text.at(8) != QLatin1Char(':'))
            return -1;
        z = number(9, 3);
    }
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || z < 0)
        return -1;
    // "01:02:03:004" gives ((1*60+2)*60+3)*1000+4 = 3723004; an 8-character time has z = 0.
    return ((h * 60 + m) * 60 + s) * 1000 + z;
}

QString TrendValueField(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // After the clamp the text is at most eight characters, since -9999.99 and 99999.99 are both
    // eight, so rightJustified only pads: 30 becomes "   30.00".
    value = std::clamp(value, kTrendFieldMinimum, kTrendFieldMaximum);
    return twoDecimals(value).rightJustified(8, QLatin1Char(' '));
}

QString TrendDataLine(const TrendSix<double> &values, const QTime &time)
{
    QString line;
    line.reserve(kTrendDataLineLength);
    // Each field is "S1=" + 8 + ";" = 12 characters, six of them 72. The time field "TM=" + 12 +
    // ";" adds 16, making 88. The reader takes values at n*12+3 and the time at 75 by these
    // widths.
    for (int n = 0; n < kTrendFileChannels; ++n)
        line += QStringLiteral("S%1=").arg(n + 1) + TrendValueField(values[std::size_t(n)]) + QLatin1Char(';');
    line += QStringLiteral("TM=") + time.toString(QStringLiteral("HH:mm:ss:zzz")) + QLatin1Char(';');
    return line;
}

QStringList TrendHeaderLines(const TrendFileHeader &h)
{
    // The lines below add up to the 42 of kTrendHeaderLines: 5 file-info lines, 6 signal names, 12
    // lines for drive type, flash number and the signals header, the signal line and a blank, four
    // 4-line value sections and the data header.
    QStringList l;
    l << QStringLiteral("[FILE INFO]") << QString() << QStringLiteral("FILE TYPE  : ZAVO QZ FILE 1.5.0.0")
      << QStringLiteral("DATE       : ") + QLocale::system().toString(h.date, QLocale::ShortFormat) << QString();
    for (int n = 0; n < kTrendFileChannels; ++n) {
        QString name = h.signalNames[std::size_t(n)];
        // A line break in a name would split the header and shift every line after it.
        name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        l << QStringLiteral("Signal %1 : ").arg(n + 1) + name;
    }
    l << QString() << QStringLiteral("[DRIVE TYPE]") << QString() << ModelCode(h.modelCode) << QString()
      << QStringLiteral("[FLASH NO.]") << QString() << QString::number(h.flashNumber) << QString() << QString()
      << QStringLiteral("[TREND RECORDER SIGNALS QZ]") << QString();
    QString signalLine;
    for (int n = 0; n < kTrendFileChannels; ++n)
        signalLine += QStringLiteral("S%1=%2;").arg(n + 1).arg(std::clamp(h.signalIndexes[std::size_t(n)], 0, 99), 2);
    l << signalLine << QString();
    auto fields = [&h](QChar letter, const TrendSix<QString> &texts) {
        QString line;
        for (int n = 0; n < kTrendFileChannels; ++n)
            line += letter + QString::number(n + 1) + QLatin1Char('=') + texts[std::size_t(n)] + QLatin1Char(';');
        Q_UNUSED(h);
        return line;
    };
    TrendSix<QString> mins, maxs, units, active;
    for (std::size_t n = 0; n < kTrendFileChannels; ++n) {
        // Limits use the same two-decimal text, which the reader reads back through readReal.
        mins[n] = twoDecimals(h.minimums[n]);
        maxs[n] = twoDecimals(h.maximums[n]);
        // A ';' would end the field early; the reader keeps three characters.
        QString unit = h.units[n];
        unit.remove(QLatin1Char(';')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        units[n] = unit.left(3);
        // Written as "1" or "0"; the reader counts any value above 0 as active.
        active[n] = h.active[n] ? QStringLiteral("1") : QStringLiteral("0");
    }
    l << QStringLiteral("[TREND RECORDER MIN VALUES]") << QString() << fields(u'M', mins) << QString();
    l << QStringLiteral("[TREND RECORDER MAX VALUES]") << QString() << fields(u'A', maxs) << QString();
    l << QStringLiteral("[TREND RECORDER UNITS]") << QString() << fields(u'U', units) << QString();
    l << QStringLiteral("[TREND RECORDER SCALE ACTIVE]") << QString() << fields(u'C', active) << QString();
    l << QStringLiteral("[TREND RECORDER DATA]");
    return l;
}

bool TrendFileReader::readFields(const QString &line, QChar letter, int minimumAfter, bool stopAtBadLetter,
                                 const std::function<bool(int field, const QString &text)> &take) const
{
    // Scans for the section letter. Each hit must be followed by a digit 1..6, '=', and at least
    // minimumAfter characters after the letter: 7 for the limits, enough for "6=0.00;". A field's
    // text runs to the next ';' or the line's end and scanning resumes after it, so letters inside
    // a field are not looked at. Only the first six fields go to take; extra ones are counted but
    // dropped.
    int fields = 0;
    bool good = true;
    int i = 0;
    const int size = int(line.size());
    while (i < size) {
        if (line.at(i) != letter) {
            ++i;
            continue;
        }
        const bool starts = i + 2 < size && line.at(i + 1) >= QLatin1Char('1') && line.at(i + 1) <= QLatin1Char('6')
                            && line.at(i + 2) == QLatin1Char('=') && size - i - 1 >= minimumAfter;
        // A letter that starts no field marks the line bad; with stopAtBadLetter the scan ends
        // there, so fields after it are not counted either.
        if (!starts) {
            good = false;
            if (stopAtBadLetter)
                break;
            ++i;
            continue;
        }
        int end = int(line.indexOf(QLatin1Char(';'), i + 1));
        if (end < 0)
            end = size;
        const QString text = line.mid(i + 3, end - i - 3);
        if (fields < kTrendFileChannels && !take(fields, text))
            good = false;
        ++fields;
        i = end + 1;
    }
    // Fewer than six fields, a bad start or a failed take makes the line bad.
    return good && fields >= kTrendFileChannels;
}

int TrendFileReader::classify(const QString &rawLine)
{
    using namespace TrendLine;
    // Most lines are data lines exactly as written: no copy for those.
    bool normal = !rawLine.isEmpty() && !rawLine.front().isSpace() && !rawLine.back().isSpace();
    // A line with no outer spaces and no lowercase letter equals its trimmed upper-case form, so
    // it is used as is. Any other line is trimmed and upper-cased, which makes header matching
    // case-blind and returns units in upper case.
    for (const QChar c : rawLine) {
        if (!normal)
            break;
        normal = !c.isLower();
    }
    const QString line = normal ? rawLine : rawLine.trimmed().toUpper();
    struct Header
    {
        const char *text;
        Section section;
    };
    // Header lines are tested before the section's own content, so a header always switches
    // section, even after data.
    if (line == QLatin1String("[FILE INFO]")) {
        section = FileInfo;
        return FileInfoHeader;
    }
    if (line == QLatin1String("[INFO]")) {
        section = Info;
        return InfoHeader;
    }
    if (line == QLatin1String("[DRIVE TYPE]")) {
        section = DriveTypeSection;
        return SectionHeader;
    }
    if (line == QLatin1String("[FLASH NO.]")) {
        section = FlashSection;
        return FlashHeader;
    }
    if (line == QLatin1String("[CONTROL MODE]")) {
        section = ControlModeSection;
        return ControlModeHeader;
    }
    if (line == QLatin1String("[TREND RECORDER SIGNALS QZ]")
        || line == QLatin1String("[TREND RECORDER SIGNALS 5200ZK]")) {
        section = SignalsSection;
        // Signals need the drive type and flash number first. The section switches even when the
        // order is wrong, and the caller decides whether to go on.
        return flashSeen && driveTypeSeen ? HeaderAccepted : OutOfOrder;
    }
    const Header valueHeaders[] = {{"[TREND RECORDER MIN VALUES]", MinimumSection},
                                   {"[TREND RECORDER MAX VALUES]", MaximumSection},
                                   {"[TREND RECORDER UNITS]", UnitsSection},
                                   {"[TREND RECORDER SCALE ACTIVE]", ActiveSection}};
    for (const Header &h : valueHeaders) {
        if (line == QLatin1String(h.text)) {
            section = h.section;
            return SectionHeader;
        }
    }
    if (line == QLatin1String("[TREND RECORDER DATA]")) {
        section = DataSection;
        // The data header also needs the signal line before it.
        return flashSeen && driveTypeSeen && signalsSeen ? HeaderAccepted : OutOfOrder;
    }
    // Blank lines are never parsed or stored, in any section.
    if (line.isEmpty())
        return Nothing;

    switch (section) {
    case DriveTypeSection: {
        // Only results from 0 to 10 are taken as a drive type.
        const int code = ModelFromCode(line);
        if (code < 0 || code > 10)
            return BadDriveType;
        driveType = code;
        driveTypeSeen = true;
        return DriveType;
    }
    case FlashSection: {
        QString digits = line;
        digits.remove(QLatin1Char(' '));
        // With spaces removed, at most six characters may remain: "1234 5" reads as 12345, and a
        // negative number is refused.
        if (digits.size() >= 7)
            return BadFlash;
        bool ok = false;
        const int number = digits.toInt(&ok, 10);
        if (!ok || number < 0)
            return BadFlash;
        flashNumber = number;
        flashSeen = true;
        return Flash;
    }
    case SignalsSection: {
        // A shorter line is skipped, not refused. The signal line is six 6-character fields, "S1=
        // 5;", with the index in the two characters after '='.
        if (line.size() < 36)
            return Ignored;
        TrendSix<int> read{};
        for (int n = 0; n < kTrendFileChannels; ++n) {
            const int at = n * 6;
            if (line.at(at) != QLatin1Char('S') || line.at(at + 1) != QChar(char16_t(u'1' + n))
                || line.at(at + 5) != QLatin1Char(';'))
                return BadSignals;
            bool ok = false;
            // " 5" trims to 5. An index outside 0..m_signalCount-1, such as 57 with a signal count
            // of 40, or "-1", becomes 0.
            const int index = line.mid(at + 3, 2).trimmed().toInt(&ok, 10);
            if (!ok)
                return BadSignals;
            // A signal this program does not list is left unused.
            read[std::size_t(n)] = index >= 0 && index < m_signalCount ? index : 0;
        }
        signalIndexes = read;
        signalsSeen = true;
        return Signals;
    }
    case MinimumSection:
    case MaximumSection: {
        TrendSix<double> &target = section == MinimumSection ? minimums : maximums;
        // Parsing into a copy leaves the earlier values untouched when the line is bad. The
        // maximum line uses the letter 'A'.
        TrendSix<double> read = target;
        const bool ok =
            readFields(line, section == MinimumSection ? u'M' : u'A', 7, false,
                       [&read](int n, const QString &text) { return readReal(text, &read[std::size_t(n)]); });
        if (!ok)
            return section == MinimumSection ? BadMinimum : BadMaximum;
        target = read;
        (section == MinimumSection ? minimumComplete : maximumComplete) = true;
        return section == MinimumSection ? Minimum : Maximum;
    }
    case UnitsSection: {
        TrendSix<QString> read;
        // Units stop at the first stray 'U', and each is kept to three characters; a good line
        // replaces all six.
        const bool ok = readFields(line, u'U', 3, true, [&read](int n, const QString &text) {
            read[std::size_t(n)] = text.left(3);
            return true;
        });
        if (!ok)
            return BadUnits;
        units = read;
        unitsComplete = true;
        return Units;
    }
    case ActiveSection: {
        TrendSix<bool> read{};
        const bool ok = readFields(line, u'C', 4, false, [&read](int n, const QString &text) {
            double v = 0;
            if (!readReal(text, &v))
                return false;
            // Any value above 0 marks the channel active, so "0.5" counts and "-1" does not.
            read[std::size_t(n)] = v > 0;
            return true;
        });
        if (!ok)
            return BadActive;
        active = read;
        activeComplete = true;
        return Active;
    }
    case DataSection: {
        // A line shorter than six 12-character fields is skipped, not an error.
        if (line.size() < 72)
            return Ignored;
        if (!layoutMatches(line, 12))
            return BadData;
        TrendDataRow row;
        for (int n = 0; n < kTrendFileChannels; ++n) {
            // Each value is the 8 characters after "Sn=", e.g. "   30.00" at 3..10 for S1.
            if (!readReal(QStringView(line).mid(n * 12 + 3, 8), &row.values[std::size_t(n)]))
                return BadData;
        }
        // An 88-character line carries "hh:mm:ss:zzz" at 75, and an 84-character one "hh:mm:ss".
        // Any other length from 72 up still counts as data, but with no time.
        if (line.size() == 88 && line.endsWith(QLatin1Char(';'))) {
            row.time = line.mid(75, 12);
            row.hasMilliseconds = true;
            anyMilliseconds = true;
        } else if (line.size() == 84 && line.endsWith(QLatin1Char(';'))) {
            row.time = line.mid(75, 8);
        }
        if (!row.time.isEmpty()) {
            const int ms = TrendTimeOfDayMs(row.time);
            if (ms >= 0) {
                // A time earlier than the last valid one means midnight passed: 23:59:59:900
                // followed by 00:00:00:100 adds one to dayWraps. A time that doesn't parse neither
                // counts nor moves the comparison.
                if (m_previousTimeMs >= 0 && ms < m_previousTimeMs)
                    ++dayWraps;
                m_previousTimeMs = ms;
            }
        }
        // Overwritten on each data line, so a caller reads it right after classify returns Data.
        lastRow = row;
        return Data;
    }
    case Info:
        if (projectInfo.size() >= 20)
            return Nothing;
        // Only the first 20 non-blank info lines are kept, each cut to its first 80 characters of
        // the raw line, with case and spaces as in the file.
        projectInfo << rawLine.left(200).left(80);
        return ProjectInfo;
    case FileInfo:
    case ControlModeSection:
    case None:
        return Nothing;
    }
    return Nothing;
}

namespace {
// Message for the content-error codes, with the 1-based line number; any other code gives an empty
// string.
QString lineMessage(int code, int line)
{
    const QString n = QString::number(line);
    switch (code) {
    case TrendLine::BadData:
        return QStringLiteral("Error Trend Recorder data , line : ") + n + QLatin1Char('!');
    case TrendLine::BadSignals:
        return QStringLiteral("Error Trend Recorder signal data , line : ") + n + QLatin1Char('!');
    case TrendLine::BadMinimum:
        return QStringLiteral("Error Trend Recorder Minimum Scaling Value line : ") + n + QLatin1Char('!');
    case TrendLine::BadMaximum:
        return QStringLiteral("Error Trend Recorder Maximum Scaling Value line : ") + n + QLatin1Char('!');
    case TrendLine::BadUnits:
        return QStringLiteral("Error Trend Recorder Unit Value line : ") + n + QLatin1Char('!');
    case TrendLine::BadActive:
        return QStringLiteral("Error Trend Recorder Active Scaling line : ") + n + QLatin1Char('!');
    default:
        return QString();
    }
}
} // namespace

TrendFileCheck CheckTrendFileContents(const QString &path, int signalCount,
                                      const std::function<void(int line, double progress)> &onLine, const bool *abort)
{
    TrendFileCheck check;
    // The signal count reaches the reader, so out-of-range signal indexes already become 0 during
    // the check.
    check.reader = TrendFileReader(signalCount);
    TrendFileReader &r = check.reader;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        check.kind = TrendFileCheck::IoError;
        check.messages << QString::fromLatin1(kTrendFileError);
        return check;
    }
    // At least 1, so the progress fraction of an empty file does not divide by zero.
    const double size = qMax<qint64>(1, file.size());
    int number = 0;
    QByteArray buffer;
    while (!file.atEnd()) {
        // The flag is read before each line, so an onLine call that sets it ends the check at the
        // next line.
        if (abort && *abort) {
            check.kind = TrendFileCheck::Aborted;
            return check;
        }
        const QByteArray bytes = ReadTrendFileLine(file, buffer);
        // An empty read is an error only when the device reports one.
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError) {
            check.kind = TrendFileCheck::IoError;
            check.messages << QString::fromLatin1(kTrendFileError);
            return check;
        }
        ++number;
        QString text = QString::fromLatin1(bytes);
        // Both CR and LF are stripped, so CR LF and LF endings read the same.
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const int code = r.classify(text);
        // The first bad line ends the check. Content errors become LineConfirmation, flash or
        // drive type errors LineError, and an early signals or data header OrderErrors, with one
        // message per missing piece.
        switch (code) {
        case TrendLine::Data:
            ++check.dataLines;
            break;
        case TrendLine::BadData:
        case TrendLine::BadSignals:
        case TrendLine::BadMinimum:
        case TrendLine::BadMaximum:
        case TrendLine::BadUnits:
        case TrendLine::BadActive:
            check.code = code;
            check.line = number;
            check.kind = TrendFileCheck::LineConfirmation;
            check.messages << lineMessage(code, number);
            return check;
        case TrendLine::BadFlash:
        case TrendLine::BadDriveType:
            check.code = code;
            check.line = number;
            check.kind = TrendFileCheck::LineError;
            check.messages << (code == TrendLine::BadFlash
                                   ? QStringLiteral("FLASH NO. line Error, file transfer aborted!")
                                   : QStringLiteral("DRIVE TYPE line Error, file transfer aborted!"));
            return check;
        case TrendLine::OutOfOrder:
            check.code = code;
            check.line = number;
            check.kind = TrendFileCheck::OrderErrors;
            if (!r.flashSeen)
                check.messages << QStringLiteral(
                    "Flash number Information must be set before parameter section!, file transfer aborted!");
            if (!r.driveTypeSeen)
                check.messages << QStringLiteral(
                    "Drive Type Information must be set before parameter section!, file transfer aborted!");
            if (!r.signalsSeen)
                check.messages << QStringLiteral(" Signal Information must be before osc.data!");
            return check;
        default:
            break;
        }
        if (onLine)
            onLine(number, double(file.pos()) / size);
    }
    // A file that never names its drive type, flash number and signals fails with one message,
    // tested in that order.
    if (!(r.flashSeen && r.driveTypeSeen && r.signalsSeen)) {
        check.kind = TrendFileCheck::MissingAtEnd;
        check.messages << (!r.driveTypeSeen ? QStringLiteral("Drive Type Information Missing!")
                           : !r.flashSeen   ? QStringLiteral("Firmware Version missing!")
                                            : QStringLiteral("Signal information missing!"));
        return check;
    }
    // Spans count only when both limit lines were read and every minimum is at most its maximum;
    // one inverted channel drops all six.
    check.ok = true;
    if (r.minimumComplete && r.maximumComplete) {
        check.spansTaken = true;
        for (std::size_t n = 0; n < kTrendFileChannels; ++n)
            check.spansTaken = check.spansTaken && r.minimums[n] <= r.maximums[n];
    }
    if (r.activeComplete)
        for (bool a : r.active)
            check.anyActive = check.anyActive || a;
    return check;
}

QByteArray ReadTrendFileLine(QIODevice &file, QByteArray &buffer)
{
    // QIODevice::readLine(char *, maxSize) reads at most maxSize - 1 bytes and writes a
    // terminating zero, so the extra byte lets a full 1 MiB line fit. The buffer is sized once and
    // reused; only the returned copy is as long as the line.
    constexpr qsizetype kMaxLine = 1 << 20;
    if (buffer.size() != kMaxLine + 1)
        buffer.resize(kMaxLine + 1);
    const qint64 n = file.readLine(buffer.data(), buffer.size());
    // The end of the file (0) and an error (-1) both give an empty array; callers tell them apart
    // by the device's error.
    return n > 0 ? QByteArray(buffer.constData(), qsizetype(n)) : QByteArray();
}

bool ReadTrendDataRows(const QString &path, const std::function<void(const TrendDataRow &row)> &row)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A fresh reader with the default signal count. Bad or out-of-order lines are passed over
    // without a report, and only lines classified as data reach row.
    TrendFileReader reader;
    QByteArray buffer;
    while (!file.atEnd()) {
        QString text = QString::fromLatin1(ReadTrendFileLine(file, buffer));
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (reader.classify(text) == TrendLine::Data && row)
            row(reader.lastRow);
    }
    // True only if the device reports no error at the end.
    return file.error() == QFileDevice::NoError;
}
