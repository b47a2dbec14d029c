// The monitor's and the trend recorder's own files on the command line:
// checking them as the windows read them, and the trend samples as CSV.

#include "CliFormat.h"
#include "CliSession.h"

#include "base/SectionFile.h"
#include "monitor/MonitorSetupFile.h"
#include "trend/TrendFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// Replaces each CR and each LF with a space and trims only the ends, so a reader's multi-line
// message fits on one output line or JSON string; e.g. "bad\r\nvalue" becomes "bad  value", with
// both inner spaces kept.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

QString located(const QString &file, int line, const QString &text)
{
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(oneLine(text))
                    : QStringLiteral("%1: %2").arg(file, oneLine(text));
}

// An empty problems list is what makes a file valid; facts go into the JSON object as they are,
// and summary is used only in the text OK line.
struct CheckResult
{
    QList<std::pair<int, QString>> problems; // line (0: the whole file), message
    QJsonObject facts;
    QString summary;
};

// In JSON mode the facts are copied first and file, valid, problems and warnings are inserted
// after them, so these four keys replace any fact of the same name; a line of 0 becomes null, and
// warnings is always an empty array. In text mode each problem is printed on standard output, and
// the OK line appears only when there are none. The result is Success when there are no problems
// and File otherwise.
int printCheck(CliSession &s, const QString &file, const CheckResult &r)
{
    if (s.request().json) {
        QJsonArray list;
        for (const auto &[line, text] : r.problems)
            list.append(QJsonObject{{QStringLiteral("line"), line > 0 ? QJsonValue(line) : QJsonValue()},
                                    {QStringLiteral("message"), oneLine(text)}});
        QJsonObject o = r.facts;
        o.insert(QStringLiteral("file"), file);
        o.insert(QStringLiteral("valid"), r.problems.isEmpty());
        o.insert(QStringLiteral("problems"), list);
        o.insert(QStringLiteral("warnings"), QJsonArray());
        printJson(s, o);
    } else {
        for (const auto &[line, text] : r.problems)
            s.print(located(file, line, text));
        if (r.problems.isEmpty())
            s.print(QStringLiteral("%1: OK, %2").arg(file, r.summary));
    }
    return r.problems.isEmpty() ? CliExit::Success : CliExit::File;
}

// The recorder's two passes; the window's confirmation about a bad line
// ("... line N, continue?") is a problem here.
CheckResult checkTrendFile(const QString &file)
{
    CheckResult r;
    const TrendFileCheck check = CheckTrendFileContents(file);
    // A file that reads but has a kind other than None still fails; every message gets the same
    // check.line, and when there are no messages the generic kTrendFileError text is used so a
    // failed check never shows as valid.
    if (!check.ok || check.kind != TrendFileCheck::None) {
        for (const QString &m : check.messages)
            r.problems.append({check.line, m});
        if (r.problems.isEmpty())
            r.problems.append({check.line, QString::fromLatin1(kTrendFileError)});
    }
    int rows = 0;
    // The row pass runs only when the first pass found nothing; it counts rows through the
    // callback, and if it is skipped, rows stays 0.
    if (r.problems.isEmpty() && !ReadTrendDataRows(file, [&rows](const TrendDataRow &) { ++rows; }))
        r.problems.append({0, QStringLiteral("FILE ERROR!")});
    // Facts and summary are filled even when problems exist, from whatever check.reader holds.
    r.facts = {{QStringLiteral("kind"), QStringLiteral("trend")},
               {QStringLiteral("modelCode"), check.reader.driveType},
               {QStringLiteral("firmware"), check.reader.flashNumber},
               {QStringLiteral("dataLines"), rows}};
    r.summary = QStringLiteral("trend file, model code %1, flash number %2, %3 data lines")
                    .arg(check.reader.driveType)
                    .arg(check.reader.flashNumber)
                    .arg(rows);
    return r;
}

CheckResult checkMonitorSetup(const QString &file)
{
    CheckResult r;
    QStringList lines;
    // An unreadable file stops here with only the whole-file problem, so facts and summary stay
    // empty.
    if (!ReadSectionFileLines(file, &lines)) {
        r.problems.append({0, QStringLiteral("FILE ERROR!")});
        return r;
    }
    const MonitorSetupRead read = ParseMonitorSetup(lines);
    for (const MonitorSetupMessage &m : MonitorSetupMessages(read))
        r.problems.append({m.lineError ? read.line : 0, m.text});
    r.facts = {{QStringLiteral("kind"), QStringLiteral("monitor")},
               {QStringLiteral("modelCode"), read.modelCode},
               {QStringLiteral("firmware"), read.flashNumber}};
    r.summary =
        QStringLiteral("monitor setup, model code %1, flash number %2").arg(read.modelCode).arg(read.flashNumber);
    return r;
}

} // namespace

// The suffix is the text after the last dot, compared without case; the contains test is needed
// because section(-1) of a name with no dot is the whole name, so a bare "qzo" would otherwise
// match. E.g. "run.qzm" gives "QZM", so true.
bool IsRecorderFile(const QString &file)
{
    const QString suffix = file.section(QLatin1Char('.'), -1).toUpper();
    return file.contains(QLatin1Char('.')) && (suffix == QLatin1String("QZO") || suffix == QLatin1String("QZM"));
}

int RunCheckRecorderFile(CliSession &s)
{
    const QString file = s.request().file;
    // Any suffix other than QZO, including one IsRecorderFile rejects, is checked as a monitor
    // setup.
    const bool trend = file.section(QLatin1Char('.'), -1).toUpper() == QLatin1String("QZO");
    return printCheck(s, file, trend ? checkTrendFile(file) : checkMonitorSetup(file));
}

int RunExport(CliSession &s)
{
    const CliRequest &r = s.request();
    const TrendFileCheck check = CheckTrendFileContents(r.file);
    // Export refuses before the output is opened and reports only the first message on standard
    // error.
    if (!check.ok || check.kind != TrendFileCheck::None) {
        const QString text = check.messages.isEmpty() ? QString::fromLatin1(kTrendFileError) : check.messages.first();
        s.message(located(r.file, check.line, text));
        return CliExit::File;
    }
    // The channels the recording used, each with its unit from the file.
    QList<int> channels;
    QStringList header{QStringLiteral("time")};
    // Channels whose signal index is 0 are skipped; the labels count from 1, e.g. channel 2 with
    // unit "A" becomes "S3 (A)", and a blank unit gives just "S3".
    for (int c = 0; c < kTrendFileChannels; ++c) {
        if (check.reader.signalIndexes[std::size_t(c)] == 0)
            continue;
        channels << c;
        const QString unit = check.reader.units[std::size_t(c)].trimmed();
        header << CsvField(unit.isEmpty() ? QStringLiteral("S%1").arg(c + 1)
                                          : QStringLiteral("S%1 (%2)").arg(c + 1).arg(unit));
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // read leaves an existing output file as it was.
    QSaveFile out(r.outputFile);
    if (!out.open(QIODevice::WriteOnly)) {
        s.message(QStringLiteral("%1: FILE ERROR!").arg(r.outputFile));
        return CliExit::File;
    }
    // Each CSV line ends with CRLF.
    out.write(header.join(QLatin1Char(',')).toUtf8() + "\r\n");
    int rows = 0;
    const bool read = ReadTrendDataRows(r.file, [&](const TrendDataRow &row) {
        QStringList fields{row.time};
        for (int c : std::as_const(channels))
            fields << QString::number(row.values[std::size_t(c)], 'f', 2);
        out.write(fields.join(QLatin1Char(',')).toUtf8() + "\r\n");
        ++rows;
    });
    // cancelWriting drops the temporary file; this message names the input file, while the one
    // after commit names the output.
    if (!read) {
        out.cancelWriting();
        s.message(QStringLiteral("%1: FILE ERROR!").arg(r.file));
        return CliExit::File;
    }
    if (!out.commit()) {
        s.message(QStringLiteral("%1: FILE ERROR!").arg(r.outputFile));
        return CliExit::File;
    }
    // The count goes to standard error through message, together with the number of channels
    // written.
    s.message(
        QStringLiteral("%1 samples of %2 channel(s) written to %3").arg(rows).arg(channels.size()).arg(r.outputFile));
    return CliExit::Success;
}
