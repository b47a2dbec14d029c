/*
 * Keeps a map of hidden object names that the visible... methods check. Hiding one name drops
 * every column, frame line or picture bound to it. Row cells are read by field name through
 * rowFields.
 */
#include "ReportDocument.h"

#include <QLocale>

void ReportDocument::setVisible(const QString &name, bool visible)
{
    m_hidden[name] = !visible;
}

bool ReportDocument::isVisible(const QString &name) const
{
    // An empty name is never hidden and a name never set counts as shown, so unbound columns and
    // lines always appear.
    return name.isEmpty() || !m_hidden.value(name, false);
}

QString ReportDocument::dateTimeText() const
{
    // Month first with a 24-hour clock, whatever the system locale.
    return QLocale::c().toString(printedAt, QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

QList<ReportColumn> ReportDocument::visibleColumns() const
{
    QList<ReportColumn> list;
    for (const ReportColumn &c : columns)
        if (isVisible(c.headingObject) && isVisible(c.cellObject))
            list << c;
    return list;
}

QList<ReportLabelField> ReportDocument::visibleLines(const QList<ReportLabelField> &lines) const
{
    QList<ReportLabelField> list;
    for (const ReportLabelField &l : lines)
        if (isVisible(l.labelObject) && (l.field.isEmpty() || isVisible(l.field)))
            list << l;
    return list;
}

QList<ReportPicture> ReportDocument::visiblePictures() const
{
    QList<ReportPicture> list;
    for (const ReportPicture &p : pictures)
        if (isVisible(p.object) && (p.paint || !p.image.isNull()))
            list << p;
    return list;
}

QString ReportDocument::cell(int row, const QString &fieldName) const
{
    // The column is the field name's position in rowFields. An unknown name or a row out of range
    // gives an empty string, and QList::value does the same when a row is shorter than the column.
    const int column = rowFields.indexOf(fieldName);
    if (row < 0 || row >= rows.size() || column < 0)
        return QString();
    return rows.at(row).value(column);
}

QString PageNumberText(int page, int totalPages)
{
    return QStringLiteral("%1/%2").arg(page).arg(totalPages);
}
