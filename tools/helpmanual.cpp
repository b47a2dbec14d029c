// Builds the user manual (PDF) from the HTML help pages: a title page, a table
// of contents with page numbers, then one chapter per page in the order the
// contents page links them. Runs at build time, without network.
//
//   helpmanual <help folder> <output.pdf>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Reads the HTML help pages into chapters, lays them out as one QTextDocument sized to the A4 page
// of a PDF writer, and paints that document page by page. Layout runs twice: the first pass, with
// zeros in the contents table, finds the page of each chapter's anchor, and the second puts those
// numbers in. The PDF goes to a .part file and is renamed over the output only when every picture
// was read, the page count is plausible and the painter closed without error. kDpi is the unit for
// page size, text width and picture widths alike.
constexpr int kDpi = 96;
constexpr int kMarginMm = 18;

struct Chapter
{
    QString topic;
    QString title;
    QString body;
    bool picturesMissing = false;
};

// Empty when the file cannot be opened.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

// Pages in the order the contents page names them; pages it does not link
// follow by name, so a new page is never left out of the manual.
QStringList chapterOrder(const QDir &help)
{
    // The contents page always comes first.
    QStringList order{QStringLiteral("contents")};
    // Only links to local pages named with letters, digits and underscores count; other links are
    // ignored.
    static const QRegularExpression link(QStringLiteral("href=\"([A-Za-z0-9_]+)\\.html\""));
    const QString contents = readText(help.filePath(QStringLiteral("contents.html")));
    for (auto m = link.globalMatch(contents); m.hasNext();) {
        const QString topic = m.next().captured(1);
        // A topic is taken once, and only if its page exists.
        if (!order.contains(topic) && QFileInfo(help.filePath(topic + QStringLiteral(".html"))).isFile())
            order << topic;
    }
    // Pages the contents page does not link follow in name order.
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString &page : pages) {
        const QString topic = QFileInfo(page).completeBaseName();
        if (!order.contains(topic))
            order << topic;
    }
    return order;
}

// The page's body, made fit for print: no navigation bar, pictures scaled to
// the text width, links between pages as plain text.
Chapter readChapter(const QDir &help, const QString &topic, qreal textWidth)
{
    Chapter c;
    c.topic = topic;
    const QString html = readText(help.filePath(topic + QStringLiteral(".html")));
    // The first h1 gives the title, with its inner tags removed; a page without one is titled by
    // its topic.
    static const QRegularExpression h1(QStringLiteral("<h1[^>]*>(.*?)</h1>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    const auto heading = h1.match(html);
    c.title = heading.hasMatch() ? heading.captured(1).remove(tags).trimmed() : topic;

    // Greedy, so the whole body is taken even if it holds other markup.
    static const QRegularExpression bodyRe(QStringLiteral("<body[^>]*>(.*)</body>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString body = bodyRe.match(html).captured(1);
    static const QRegularExpression nav(QStringLiteral("<nav>.*?</nav>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    body.remove(nav);
    // buildHtml writes its own numbered heading, so the page's heading is removed here.
    body.remove(heading.captured(0));
    // Page links, with or without a #fragment, open a bold run instead; external links stay links.
    static const QRegularExpression anchor(QStringLiteral("<a\\s+href=\"[A-Za-z0-9_]+\\.html(#[^\"]*)?\"\\s*>"));
    body.replace(anchor, QStringLiteral("<b>"));
    // Only the page links above were turned bold; their ends follow them.
    static const QRegularExpression anchorEnd(QStringLiteral("<b>([^<]*)</a>"));
    // A link text with markup inside does not match, so its closing tag stays.
    body.replace(anchorEnd, QStringLiteral("<b>\\1</b>"));

    // Each picture is rebuilt with an absolute file URL and a width, and its other attributes are
    // dropped.
    static const QRegularExpression img(QStringLiteral("<img\\s+src=\"([^\"]+)\"([^>]*)>"));
    QString out;
    qsizetype last = 0;
    for (auto m = img.globalMatch(body); m.hasNext();) {
        const auto i = m.next();
        // Copies the text between the previous picture and this one unchanged.
        out += body.mid(last, i.capturedStart() - last);
        const QString file = help.filePath(i.captured(1));
        const QSize size = QImageReader(file).size();
        if (!size.isValid()) {
            // An unreadable picture would throw the page layout off.
            std::fprintf(stderr, "helpmanual: %s.html: no picture %s\n", qPrintable(topic), qPrintable(file));
            c.picturesMissing = true;
            last = i.capturedEnd();
            continue;
        }
        // Capped at the text width: on A4 with 18 mm margins that is about 657 px, so a 1200-px
        // picture is drawn about 657 wide and smaller ones keep their own width.
        const qreal width = std::min<qreal>(size.width(), textWidth);
        out += QStringLiteral("<img src=\"%1\" width=\"%2\">")
                   .arg(QUrl::fromLocalFile(file).toString(), QString::number(int(width)));
        last = i.capturedEnd();
    }
    // The text after the last picture, or the whole body when there is none.
    out += body.mid(last);
    c.body = out;
    return c;
}

// A title page, a contents table, then each chapter starting on a new page. A missing page number
// prints as 0.
QString buildHtml(const QList<Chapter> &chapters, const QList<int> &pages)
{
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<p style=\"margin-top:180px\" align=\"center\"><span style=\"font-size:28pt; "
                           "font-weight:bold\">QZ Link</span></p>"
                           "<p align=\"center\"><span style=\"font-size:18pt\">User manual</span></p>"
                           "<p align=\"center\">ZAVO QZ Link Software, version %1</p>")
                .arg(QStringLiteral(QZ_VERSION));
    html += QStringLiteral("<h1 style=\"page-break-before:always\">Contents</h1><table width=\"100%\" "
                           "cellpadding=\"3\">");
    for (int i = 0; i < chapters.size(); ++i)
        html += QStringLiteral("<tr><td>%1. %2</td><td align=\"right\">%3</td></tr>")
                    .arg(i + 1)
                    .arg(htmlEscape(chapters[i].title))
                    .arg(pages.value(i, 0));
    html += QStringLiteral("</table>");
    for (int i = 0; i < chapters.size(); ++i) {
        // The anchor name is the topic, which chapterPages looks for.
        html += QStringLiteral("<h1 style=\"page-break-before:always\"><a name=\"%1\"></a>%2. %3</h1>")
                    .arg(chapters[i].topic)
                    .arg(i + 1)
                    .arg(htmlEscape(chapters[i].title));
        html += chapters[i].body;
    }
    html += QStringLiteral("</body></html>");
    return html;
}

const char *kStyle = "body { font-family: sans-serif; font-size: 10pt; }"
                     "h1 { font-size: 18pt; color: #1e3a8a; }"
                     "h2 { font-size: 13pt; color: #1e3a8a; }"
                     "dt { font-weight: bold; }"
                     "p.see { font-size: 9pt; }";

void setUp(QTextDocument &doc, QPdfWriter &writer, const QString &html)
{
    // The PDF writer is the paint device, so text is measured for the PDF rather than the screen.
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultStyleSheet(QString::fromLatin1(kStyle));
    doc.setHtml(html);
    const QRectF page = writer.pageLayout().paintRectPixels(kDpi);
    // Document pages take the printable area, so each one fills exactly one PDF page.
    doc.setPageSize(page.size());
    // The writer's margins already frame the page, so the document adds none.
    doc.setDocumentMargin(0);
}

// Page (1-based) of every chapter heading, found by its anchor name.
QList<int> chapterPages(QTextDocument &doc, const QList<Chapter> &chapters)
{
    // A chapter whose anchor is never found keeps page 0.
    QList<int> pages(chapters.size(), 0);
    const qreal pageHeight = doc.pageSize().height();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            for (const QString &name : names) {
                for (int i = 0; i < chapters.size(); ++i)
                    if (chapters[i].topic == name && pages[i] == 0) {
                        const qreal top = doc.documentLayout()->blockBoundingRect(b).top();
                        // With a printable height of about 986 px, a heading block whose top is at
                        // 1500 px lands on page int(1500 / 986) + 1 = 2.
                        pages[i] = int(top / pageHeight) + 1;
                    }
            }
        }
    }
    return pages;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly a help folder and an output path are required.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: helpmanual <help folder> <output.pdf>\n");
        return 1;
    }
    const QDir help(args[1]);
    if (!QFileInfo(help.filePath(QStringLiteral("contents.html"))).isFile()) {
        std::fprintf(stderr, "helpmanual: no contents.html in %s\n", qPrintable(args[1]));
        return 1;
    }

    const QString output = args[2];
    const QString partial = output + QStringLiteral(".part");
    // Any stale .part from an earlier run is removed first.
    QFile::remove(partial);
    int pageCount = 0;
    {
        QPdfWriter writer(partial);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("QZ Link user manual"));
        writer.setCreator(QStringLiteral("QZ Link"));
        const qreal textWidth = writer.pageLayout().paintRectPixels(kDpi).width();

        QList<Chapter> chapters;
        for (const QString &topic : chapterOrder(help))
            chapters << readChapter(help, topic, textWidth);

        // The contents table has one row per chapter whatever the numbers, so
        // the second layout puts every chapter on the page the first found.
        QTextDocument doc;
        setUp(doc, writer, buildHtml(chapters, {}));
        const QList<int> pages = chapterPages(doc, chapters);
        setUp(doc, writer, buildHtml(chapters, pages));

        // The count is taken from the second layout, the one that is painted.
        pageCount = doc.pageCount();
        const bool picturesMissing =
            std::any_of(chapters.cbegin(), chapters.cend(), [](const Chapter &c) { return c.picturesMissing; });
        // At least a title page, a contents page and one page per chapter are expected.
        if (picturesMissing || pageCount < chapters.size() + 2) {
            std::fprintf(stderr, "helpmanual: the manual could not be laid out\n");
            return 1;
        }
        const QSizeF page = doc.pageSize();
        QPainter painter(&writer);
        // Each pass shifts the document up by p page heights and draws only that page's slice at
        // the top.
        for (int p = 0; p < pageCount; ++p) {
            if (p > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -p * page.height());
            doc.drawContents(&painter, QRectF(0, p * page.height(), page.width(), page.height()));
            painter.restore();
            // The title page gets no footer; the footer's page numbers are 1-based, like those in
            // the contents.
            if (p > 0) {
                // The footer sits in the bottom margin, below the text.
                QFont f = painter.font();
                f.setPointSizeF(8);
                painter.setFont(f);
                painter.drawText(QRectF(0, page.height() + 4, page.width(), 20), Qt::AlignHCenter | Qt::AlignTop,
                                 QStringLiteral("QZ Link user manual - page %1").arg(p + 1));
            }
        }
        // Ending the painter writes the PDF out; a failure here leaves the output untouched.
        if (!painter.end()) {
            std::fprintf(stderr, "helpmanual: cannot write %s\n", qPrintable(partial));
            return 1;
        }
    }
    // Replaced whole, so an interrupted build never leaves half a manual.
    QFile::remove(output);
    // If the rename fails, the old output has already been removed and the .part file stays.
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "helpmanual: cannot write %s\n", qPrintable(output));
        return 1;
    }
    // Reports the page count of the layout that was painted.
    std::printf("helpmanual: %s, %d pages\n", qPrintable(output), pageCount);
    return 0;
}
