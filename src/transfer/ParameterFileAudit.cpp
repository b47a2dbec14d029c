#include "ParameterFileAudit.h"

#include "base/SectionFile.h"
#include "params/ParameterDatabase.h"
#include "transfer/ParameterFile.h"
#include "transfer/ParameterTransfer.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace {
QString numberText(double value)
{
    // Up to ten significant digits in the C locale, so '.' is always the decimal point.
    return QLocale::c().toString(value, 'g', 10);
}

QString stepText(float step)
{
    // The step counts per unit, so a step of 100 prints as "0.01".
    return numberText(1.0 / double(step));
}

// A value the register cannot hold exactly is rounded on the way to the
// drive without a word; the file's author may have meant something else.
QString roundingWarning(const ParameterRecord &r, const QString &code, double written)
{
    const float value = float(written);
    const bool whole = r.editType == 1 || r.rangeStep == 1;
    // The value is scaled to register units. For example, 60.005 with step 100 gives 6000.5 and
    // warns, while 60.01 gives about 6000.99996 and passes the 1e-3 tolerance.
    const double scaled = double(value) * (whole ? 1.0 : double(r.rangeStep));
    if (std::fabs(scaled - std::nearbyint(scaled)) <= 1e-3)
        return {};
    // The value the drive gets is shown by converting to the register value and back.
    const QString held = FormatTransferValue(r.editType == 1 ? 1 : r.rangeStep, FromRegister(r, ToRegister(r, value)));
    if (whole)
        return QStringLiteral("Parameter %1 value %2 is not a whole number; the drive gets %3")
            .arg(code, numberText(written), held);
    return QStringLiteral("Parameter %1 value %2 has more decimals than its step of %3; the drive gets %4")
        .arg(code, numberText(written), stepText(r.rangeStep), held);
}

// A section header that closes the parameter section early, and the
// parameter lines the reader then passes over.
struct EarlyEnd
{
    // The header line that closed the section, its name, and the count of parseable parameter
    // lines after it.
    int line = 0;
    QString section;
    int parameterLines = 0;
};
} // namespace

QList<FileWarning> AuditParameterFile(const QStringList &lines)
{
    // One letter, three digits, then optional spaces and a separator. This catches codes such as
    // "P012=5", which LooksLikeParameterLine rejects.
    static const QRegularExpression otherCode(QStringLiteral("^([A-Z]\\d{3})\\s*[=,:]"));
    const QString parameters = QString::fromLatin1(kParametersSection);
    auto &table = parameterDatabase().ParameterTable;
    QList<FileWarning> warnings;
    QHash<QString, int> firstLine;
    QSet<int> givenRows;
    EarlyEnd early;
    auto closeEarlyEnd = [&] {
        // Warns only when lines were passed over, then resets. It is called at every header and
        // once after the loop, so each count covers the lines up to the next header.
        if (early.parameterLines > 0)
            warnings << FileWarning{early.line,
                                    QStringLiteral("%1 ends the parameter section: %2 parameter line(s) after it "
                                                   "are ignored")
                                        .arg(early.section)
                                        .arg(early.parameterLines)};
        early = EarlyEnd{};
    };

    SectionReader reader(lines, ParameterFileSections());
    bool inParameters = false;
    while (reader.next()) {
        const int n = reader.lineNumber();
        const QString upper = reader.upper();
        if (reader.isSectionLine()) {
            closeEarlyEnd();
            const bool wasInParameters = inParameters;
            inParameters = reader.sectionName() == parameters;
            // Only leaving the parameter section opens a count; a header that re-enters it closes
            // the count through closeEarlyEnd.
            if (wasInParameters && !inParameters)
                early = EarlyEnd{n, reader.sectionName(), 0};
            continue;
        }
        if (upper.isEmpty())
            continue;
        if (!inParameters) {
            // Only lines that parse fully are counted, and only after a header that ended the
            // parameter section.
            if (early.line > 0 && ParseParameterLine(upper))
                ++early.parameterLines;
            continue;
        }
        if (!LooksLikeParameterLine(upper)) {
            if (const auto m = otherCode.match(upper); m.hasMatch())
                warnings << FileWarning{
                    n, QStringLiteral("%1 is no parameter code; the line is taken for a comment").arg(m.captured(1))};
            continue;
        }
        const auto p = ParseParameterLine(upper);
        if (!p)
            continue; // the reader reports it
        const QString code = ParameterFileCode(p->groupLetter, p->number);
        // Only the first line is stored, so a third occurrence also cites the first.
        if (const auto first = firstLine.constFind(code); first != firstLine.constEnd())
            warnings << FileWarning{n, QStringLiteral("Parameter %1 given again (first on line %2); the value of "
                                                      "this line counts")
                                           .arg(code)
                                           .arg(*first)};
        else
            firstLine.insert(code, n);
        for (int row = 1; row <= int(table.size()); ++row) {
            const ParameterRecord &r = table[std::size_t(row - 1)];
            if (r.groupLetter != p->groupLetter || r.number != p->number)
                continue;
            // A code no record carries gets no warning here, since the reader asks about it.
            givenRows.insert(row);
            // Out of range is the reader's own message.
            if (!WithinLimits(r, float(p->value)))
                continue;
            if (const QString w = roundingWarning(r, code, p->value); !w.isEmpty())
                warnings << FileWarning{n, w};
        }
    }
    closeEarlyEnd();

    // One line for all of them: a file of a few settings is a normal thing,
    // and its reader wants to know which values it does not set.
    const std::size_t slot = std::size_t(currentModeSlot());
    QStringList missing;
    for (int row = 1; row <= int(table.size()); ++row) {
        const ParameterRecord &r = table[std::size_t(row - 1)];
        if (r.modeEnabled[slot] && IsTransferable(row) && !givenRows.contains(row))
            missing << ParameterFileCode(r.groupLetter, r.number);
    }
    if (missing.size() == 1)
        warnings << FileWarning{
            0, QStringLiteral("Parameter %1 is missing; the program keeps its value").arg(missing.first())};
    else if (!missing.isEmpty())
        warnings << FileWarning{0, QStringLiteral("%1 parameters are missing; the program keeps their values: %2")
                                       .arg(missing.size())
                                       .arg(missing.join(QStringLiteral(", ")))};
    return warnings;
}
