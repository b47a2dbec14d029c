#pragma once
// The trend data file: a 42-line header describing the six channels, then
// one 88-character line per recorded cycle, lines ended by CR LF. The writer
// only produces lines its own reader accepts; the reader checks a whole file
// line by line and says which line is wrong.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>

inline constexpr int kTrendFileChannels = 6;
inline constexpr int kTrendHeaderLines = 42;
inline constexpr int kTrendDataLineLength = 88;
inline constexpr int kTrendFileLineLimit = 100000;
// What an 8-character field with two decimals holds.
inline constexpr double kTrendFieldMinimum = -9999.99;
inline constexpr double kTrendFieldMaximum = 99999.99;

template<typename T>
using TrendSix = std::array<T, kTrendFileChannels>;

// What the header says about the channels when the recorder is switched on.
struct TrendFileHeader
{
    QDate date;
    TrendSix<QString> signalNames; // the combo texts, "NOT USED" for none
    TrendSix<int> signalIndexes{}; // combo item index, 0 = "NOT USED"
    TrendSix<double> minimums{0, 0, 0, 0, 0, 0};
    TrendSix<double> maximums{100, 100, 100, 100, 100, 100};
    TrendSix<QString> units;
    TrendSix<bool> active{};
    int modelCode = 0;
    int flashNumber = 0;
};

QStringList TrendHeaderLines(const TrendFileHeader &header);

class QIODevice;
// One line of a trend file, at most 1 MB (a longer one goes on as the next
// line), read through `buffer` so that a 100,000-line file does not take a
// megabyte-sized allocation per line. Empty at the end or on an error.
QByteArray ReadTrendFileLine(QIODevice &file, QByteArray &buffer);
// "S1=   30.00;S2=..." with the time as "hh:mm:ss:zzz"; always 88 characters.
QString TrendDataLine(const TrendSix<double> &values, const QTime &time);
// A value in its 8-character field: two decimals, clamped to what fits.
QString TrendValueField(double value);

// Milliseconds since midnight of "hh:mm:ss:zzz" or "hh:mm:ss"; -1 for any
// other text or a time that does not exist.
int TrendTimeOfDayMs(QStringView text);

// Codes of one line, as the reader classifies it.
namespace TrendLine {
enum Code {
    Ignored = 0,
    HeaderAccepted = 1,
    FileInfoHeader = 2,
    InfoHeader = 3,
    Data = 4,
    ProjectInfo = 5,
    Nothing = 6,
    FlashHeader = 8,
    BadData = 9,
    BadSignals = 10,
    BadFlash = 11,
    Flash = 12,
    ControlModeHeader = 15,
    BadDriveType = 16,
    DriveType = 17,
    SectionHeader = 18,
    OutOfOrder = 20,
    Signals = 22,
    BadMinimum = 24,
    BadMaximum = 25,
    BadUnits = 26,
    BadActive = 27,
    Minimum = 28,
    Maximum = 29,
    Units = 30,
    Active = 31,
};
}

struct TrendDataRow
{
    TrendSix<double> values{};
    QString time; // "hh:mm:ss:zzz", "hh:mm:ss" or empty
    bool hasMilliseconds = false;
};

class TrendFileReader
{
public:
    // Signal indexes from the file at or above signalCount become "NOT USED".
    explicit TrendFileReader(int signalCount = 100) : m_signalCount(signalCount) {}

    int classify(const QString &rawLine);

    enum Section {
        None,
        FileInfo,
        Info,
        DriveTypeSection,
        FlashSection,
        ControlModeSection,
        SignalsSection,
        MinimumSection,
        MaximumSection,
        UnitsSection,
        ActiveSection,
        DataSection
    };

    Section section = None;
    bool flashSeen = false;
    bool driveTypeSeen = false;
    bool signalsSeen = false;
    bool minimumComplete = false;
    bool maximumComplete = false;
    bool unitsComplete = false;
    bool activeComplete = false;
    TrendSix<int> signalIndexes{};
    TrendSix<double> minimums{};
    TrendSix<double> maximums{};
    TrendSix<QString> units;
    TrendSix<bool> active{};
    int flashNumber = 0;
    int driveType = 0;
    QStringList projectInfo;
    TrendDataRow lastRow;
    bool anyMilliseconds = false;
    // Times of day that went back from one data line to the next: the
    // recording passed midnight that often before its last line.
    int dayWraps = 0;

private:
    int m_previousTimeMs = -1;
    bool readFields(const QString &line, QChar letter, int minimumAfter, bool stopAtBadLetter,
                    const std::function<bool(int field, const QString &text)> &take) const;
    int m_signalCount;
};

// The result of checking a whole file: the first problem with its line, and
// the header values when the file is sound.
struct TrendFileCheck
{
    bool ok = false;
    int code = 0;         // the line code that ended the check, 0 for end of file
    int line = 0;         // 1-based line of the problem, 0 when it is not one line
    QStringList messages; // in the order they are shown
    enum Kind { IoError, LineConfirmation, LineError, OrderErrors, MissingAtEnd, Aborted, None } kind = None;
    int dataLines = 0;
    TrendFileReader reader;
    bool spansTaken = false; // both value sections complete and every minimum <= maximum
    bool anyActive = false;  // the file marks a channel active
};

// First pass over a file. onLine runs after every line (the loading window
// pumps events there and may set *abort).
TrendFileCheck CheckTrendFileContents(const QString &path, int signalCount = 100,
                                      const std::function<void(int line, double progress)> &onLine = {},
                                      const bool *abort = nullptr);

// Second pass: every accepted data line in file order. False when the file
// cannot be read.
bool ReadTrendDataRows(const QString &path, const std::function<void(const TrendDataRow &row)> &row);

extern const char *const kTrendFileError; // "TREND RECORDER DATA FILE ERROR!"
extern const char *const kTrendSpecialScaling;
