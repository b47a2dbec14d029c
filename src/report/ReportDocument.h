#pragma once
// One kind of document for every report of the program: a title band, frames
// of labelled named fields, pictures, a column header and data rows, and a
// page footer with page numbers. GUI-free code fills it; the renderer and the
// writers turn it into pages and files.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

struct ReportPageSetup
{
    QSizeF paperMm{215.9, 279.4}; // Letter
    double marginMm = 10;
};

// A fixed text followed by a named field; each can be hidden by its name.
struct ReportLabelField
{
    QString label;
    QString labelObject; // empty: always shown
    QString field;       // empty: the label alone
};

struct ReportFrame
{
    QString caption; // empty: no caption line
    QString captionObject;
    QList<ReportLabelField> left;
    QList<ReportLabelField> right;
    QString textField; // a field of several lines filling the frame
};

// Painted into the rectangle it is given, in device pixels; or an image
// scaled into it.
using ReportPainter = std::function<void(QPainter &, const QRectF &)>;

struct ReportPicture
{
    QString object;
    QString caption;
    QImage image;
    ReportPainter paint;
    double heightMm = 80;
};

struct ReportColumn
{
    QString heading;       // "\n" between its two lines
    QString headingObject; // hides the column with the cell object
    QString field;         // the row field the cells show
    QString cellObject;
    double width = 1; // share of the table width
    bool alignRight = false;
};

class ReportDocument
{
public:
    ReportPageSetup page;
    QString titleField = QStringLiteral("ReportTitle");
    QString footerField = QStringLiteral("PrintFooter");
    QDateTime printedAt = QDateTime::currentDateTime();
    QList<ReportFrame> frames;
    QList<ReportPicture> pictures;
    QList<ReportColumn> columns;
    QStringList rowFields; // the names of a row's texts, in order
    QList<QStringList> rows;

    void setField(const QString &name, const QString &text) { m_fields[name] = text; }
    QString field(const QString &name) const { return m_fields.value(name); }
    void setVisible(const QString &name, bool visible);
    // Objects without a name are always shown.
    bool isVisible(const QString &name) const;

    QString title() const { return field(titleField); }
    QString dateTimeText() const;
    QList<ReportColumn> visibleColumns() const;
    QList<ReportLabelField> visibleLines(const QList<ReportLabelField> &lines) const;
    QList<ReportPicture> visiblePictures() const;
    QString cell(int row, const QString &fieldName) const;
    // Rows under a shaded background: every second one.
    static bool shaded(int row) { return row % 2 == 1; }

private:
    QHash<QString, QString> m_fields;
    QHash<QString, bool> m_hidden;
};

// The footer's "[Page#]/[TotalPages#]".
QString PageNumberText(int page, int totalPages);
