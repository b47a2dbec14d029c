#pragma once
// Reports made for the tests, and the independent readers that read the
// written files back.

#include "report/ReportDocument.h"

#include <QProcess>
#include <QStringList>

// A document with every kind of band: fields, a hidden column, a picture
// and `rows` rows whose texts carry what the writers must escape.
inline ReportDocument sampleReport(int rows)
{
    ReportDocument doc;
    doc.setField(QStringLiteral("ReportTitle"), QStringLiteral("Parameter Settings (Program)"));
    doc.setField(QStringLiteral("PrintFooter"), QStringLiteral("QZ Link footer line"));
    doc.setField(QStringLiteral("ProjectName"), QStringLiteral("Pump <3> & Fan"));
    doc.setField(QStringLiteral("UserName"), QStringLiteral("J. Müller"));
    doc.setField(QStringLiteral("UserInfo"), QStringLiteral("Line one\nLine {two} \\ end\n"));
    doc.setField(QStringLiteral("Hidden"), QStringLiteral("HIDDENFIELD"));
    doc.setVisible(QStringLiteral("Hidden"), false);
    doc.setVisible(QStringLiteral("Value2Field"), false);
    ReportFrame head;
    head.left = {{QStringLiteral("Project:"), QString(), QStringLiteral("ProjectName")},
                 {QStringLiteral("User:"), QString(), QStringLiteral("UserName")}};
    head.right = {{QStringLiteral("Secret:"), QString(), QStringLiteral("Hidden")}};
    ReportFrame info;
    info.caption = QStringLiteral("Information");
    info.textField = QStringLiteral("UserInfo");
    doc.frames = {head, info};
    doc.columns = {{QStringLiteral("Parameter"), QString(), QStringLiteral("title"), QString(), 3, false},
                   {QStringLiteral("Program \nSetting"), QString(), QStringLiteral("value"), QString(), 1, true},
                   {QStringLiteral("QZ\nSetting"), QStringLiteral("Value2Label"), QStringLiteral("value2"),
                    QStringLiteral("Value2Field"), 1, true},
                   {QStringLiteral("Eng.\nUnits"), QString(), QStringLiteral("units"), QString(), 1, false}};
    doc.rowFields = {QStringLiteral("title"), QStringLiteral("value"), QStringLiteral("value2"),
                     QStringLiteral("units")};
    for (int i = 1; i <= rows; ++i)
        doc.rows << QStringList{QStringLiteral("F%1 Row title %1").arg(i, 3, 10, QLatin1Char('0')).leftJustified(40),
                                QStringLiteral("%1.0").arg(i), QStringLiteral("DRIVEVALUE"), QStringLiteral("Hz")};
    if (rows > 0)
        doc.rows[0] = QStringList{QStringLiteral("F000 <b>&amp; {x} \\y Ω °C"), QStringLiteral("5.0"),
                                  QStringLiteral("DRIVEVALUE"), QStringLiteral("%")};
    return doc;
}

// The row texts as the report shows them: visible columns, no trailing blanks.
inline QStringList shownCells(const ReportDocument &doc, int row)
{
    QStringList cells;
    for (const ReportColumn &c : doc.visibleColumns()) {
        QString text = doc.cell(row, c.field);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        cells << text;
    }
    return cells;
}

// Standard output of a reader program; empty when it failed.
inline QString readerOutput(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The table rows a reader script found, as cells.
inline QList<QStringList> readTableRows(const QString &kind, const QString &fileName)
{
    QList<QStringList> rows;
    // The Debian Python, which has python3-openpyxl.
    const QString out =
        readerOutput(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QZ_REPORT_READERS), kind, fileName});
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows << line.split(QLatin1Char('\t'));
    return rows;
}

// The text of each PDF page, in order.
inline QStringList pdfPageTexts(const QString &fileName)
{
    QStringList pages =
        readerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
