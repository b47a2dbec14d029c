/*
 * Maps each report format to its caption, extension, command-line name and dialog text through one
 * table, and writes a document to disk in that format. WriteReportFile takes one of three paths.
 * The spreadsheet is written to a reserved temporary name that is then renamed over the target.
 * Page images are all rendered into QSaveFile objects before any is committed. PDF, RTF and HTML
 * stream into a single QSaveFile. ExportReport adds the save dialog and the replace question, and
 * MailReport writes a PDF into the mail folder and passes its path to the mail call.
 */
#include "ReportExport.h"

#include "ReportWriters.h"

#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "mail/Mail.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <memory>
#include <vector>

#include <cstdio>

namespace {
// One row of kFormats; every text member points at a string literal, so rows are plain constants.
struct FormatInfo
{
    ReportFormat format;
    const char *caption;
    const char *extension;
    const char *name;        // on the command line
    const char *description; // in the save dialog
    const char *qtImage;     // Qt's writer of the format; null: our own
};

// The row order is also the order in which ReportFormatFromName tries names. A null qtImage marks
// a format Qt's image writer does not handle: GIF goes to WriteGifImage, and PDF, XLS, RTF and
// HTML go to their own writers.
const FormatInfo kFormats[] = {
    {ReportFormat::Pdf, "PDF", ".pdf", "pdf", "PDF Document", nullptr},
    {ReportFormat::Xls, "XLS", ".xlsx", "xlsx", "Spreadsheet Workbook", nullptr},
    {ReportFormat::Rtf, "RTF", ".rtf", "rtf", "Rich Text Format", nullptr},
    {ReportFormat::Html, "HTM", ".htm", "html", "HTML Document", nullptr},
    {ReportFormat::Jpg, "JPG", ".jpg", "jpg", "JPEG Image", "JPG"},
    {ReportFormat::Gif, "GIF", ".gif", "gif", "GIF Image", nullptr},
    {ReportFormat::Bmp, "BMP", ".bmp", "bmp", "Bitmap Image", "BMP"},
    {ReportFormat::Tiff, "TIFF", ".tif", "tiff", "TIFF Image", "TIFF"},
    {ReportFormat::Png, "PNG", ".png", "png", "PNG Image", "PNG"},
};

// Linear search of the table; a value not found falls back to the first row, so the PDF texts come
// back instead of an invalid reference.
const FormatInfo &info(ReportFormat format)
{
    for (const FormatInfo &f : kFormats)
        if (f.format == format)
            return f;
    return kFormats[0];
}

// libxlsxwriter writes to a file name, so the temporary file is its own
// name in the target folder, renamed over the target when complete.
bool writeXlsx(const ReportDocument &doc, const QString &fileName)
{
    // QTemporaryFile creates a new, uniquely named file next to the target, so the final rename
    // stays within one folder. Auto-removal is off and the object closes at the end of this block,
    // so only the name is left for the spreadsheet writer to fill.
    QString temporary;
    {
        QTemporaryFile reserve(fileName + QStringLiteral(".XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return false;
        temporary = reserve.fileName();
    }
    // The reserved name is private; the report gets what a new file would.
    const QFileDevice::Permissions permissions =
        QFileInfo::exists(fileName)
            ? QFile::permissions(fileName)
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Each step runs only if the one before succeeded, and the rename comes last. The target is
    // touched only once the temporary file is complete and has its permissions. Any failure
    // removes the temporary file.
    const bool ok =
        WriteReportXlsx(doc, temporary) && QFile::setPermissions(temporary, permissions)
        && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) == 0;
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

bool writeImages(const ReportDocument &doc, ReportFormat format, const QString &fileName,
                 const ReportProgress &progress)
{
    // Layout must run at the same resolution the pages are then painted at; the page count it
    // returns also fixes the list of file names.
    ReportRenderer renderer(doc);
    const int pages = renderer.layoutForImages(kReportImageDpi);
    const QStringList names = ReportPageFileNames(fileName, pages);
    // Every page is complete before any file is replaced.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (int i = 0; i < pages; ++i) {
        // QSaveFile writes into a temporary file of its own. One destroyed without commit, as on
        // every early return here, discards that file and leaves the target as it was.
        auto file = std::make_unique<QSaveFile>(names.at(i));
        if (!file->open(QIODevice::WriteOnly))
            return false;
        const QImage image = renderer.pageImage(i, kReportImageDpi);
        const char *qtFormat = info(format).qtImage;
        // JPEG is saved at quality 90; -1 lets Qt use its default for the other formats.
        const int quality = format == ReportFormat::Jpg ? 90 : -1;
        const bool written = qtFormat ? image.save(file.get(), qtFormat, quality) : WriteGifImage(image, file.get());
        if (!written)
            return false;
        files.push_back(std::move(file));
        // The callback can cancel after any page; the files gathered so far are dropped
        // uncommitted.
        if (progress && !progress(i + 1, pages))
            return false;
    }
    // Commits start only after every page has been rendered and written without error.
    for (auto &file : files)
        if (!file->commit())
            return false;
    return true;
}
} // namespace

QString ReportFormatCaption(ReportFormat format)
{
    return QString::fromLatin1(info(format).caption);
}

QString ReportFormatExtension(ReportFormat format)
{
    return QString::fromLatin1(info(format).extension);
}

QString ReportFormatFilter(ReportFormat format)
{
    const FormatInfo &f = info(format);
    const QString pattern = QLatin1Char('*') + QString::fromLatin1(f.extension);
    // %2 appears twice and arg fills both: PDF gives "PDF Document (*.pdf)|*.pdf|".
    return QStringLiteral("%1 (%2)|%2|").arg(QString::fromLatin1(f.description), pattern);
}

std::optional<ReportFormat> ReportFormatFromName(const QString &name)
{
    // Matches the command-line name or the extension without its dot, ignoring case. "HTM" and
    // "html" both give Html, and "tif" and "tiff" both give Tiff. "xls" matches nothing, because
    // the extension is ".xlsx".
    for (const FormatInfo &f : kFormats)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(f.extension + 1), Qt::CaseInsensitive) == 0)
            return f.format;
    if (name.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return ReportFormat::Jpg;
    return std::nullopt;
}

bool ReportFormatIsImage(ReportFormat format)
{
    // GIF has no Qt writer and so a null qtImage, which is why it is tested apart from the other
    // image rows.
    return format == ReportFormat::Gif || info(format).qtImage != nullptr;
}

QStringList ReportPageFileNames(const QString &fileName, int pageCount)
{
    // The first page keeps the name as given, and later pages insert _N before the last suffix.
    // "out.png" with 3 pages gives out.png, out_2.png and out_3.png, and a name without a suffix
    // gets a plain "report_2". A count of 0 or 1 yields only the given name.
    QStringList names{fileName};
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString stem = fileName.left(fileName.size() - suffix.size());
    for (int page = 2; page <= pageCount; ++page)
        names << QStringLiteral("%1_%2%3").arg(stem).arg(page).arg(suffix);
    return names;
}

bool WriteReportFile(const ReportDocument &doc, ReportFormat format, const QString &fileName,
                     const ReportProgress &progress)
{
    // Spreadsheet and image formats need their own file handling and return here; the rest share
    // one QSaveFile.
    if (format == ReportFormat::Xls)
        return writeXlsx(doc, fileName);
    if (ReportFormatIsImage(format))
        return writeImages(doc, format, fileName, progress);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool ok = false;
    switch (format) {
    case ReportFormat::Pdf:
        ok = WriteReportPdf(doc, &file, progress);
        break;
    case ReportFormat::Rtf:
        ok = WriteReportRtf(doc, &file);
        break;
    case ReportFormat::Html:
        ok = WriteReportHtml(doc, &file);
        break;
    // No other format has a writer in this switch, so ok stays false and the save file is
    // cancelled below.
    default:
        break;
    }
    if (!ok) {
        // Discards the partial output, so an existing file of that name keeps its old content.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString ExportReport(const ReportDocument &doc, ReportFormat format, const QString &suggestedName,
                     const ReportProgress &progress)
{
    const QString extension = ReportFormatExtension(format);
    FileDialogRequest request;
    request.title = QStringLiteral("Export to ") + ReportFormatCaption(format);
    request.filter = ReportFormatFilter(format);
    request.initialName = suggestedName + extension;
    const FileChoice choice = fileChooser().chooseSave(request);
    // A cancelled dialog or an empty name returns an empty string without any message.
    if (!choice.accepted || choice.fileName.isEmpty())
        return QString();
    QString name = choice.fileName;
    // A name without the format's extension gets it appended: "Report.txt" becomes
    // "Report.txt.pdf". "Report.PDF" stays as it is, because the check ignores case.
    if (!name.endsWith(extension, Qt::CaseInsensitive))
        name += extension;
    // Only the answer Yes continues; any other answer returns empty without writing.
    if (QFileInfo::exists(name)
        && ShowMessage(PromptKind::Warning, name + QStringLiteral(" already exists!\rDo you want to replace it?"),
                       PromptButtons(Yes) | No)
               != Yes)
        return QString();
    if (!WriteReportFile(doc, format, name, progress)) {
        ShowMessage(PromptKind::Warning, QStringLiteral("FILE ERROR!"), Ok);
        return QString();
    }
    return name;
}

int MailReport(const ReportDocument &doc, const QString &baseName, const QString &subject, const QString &body,
               const QString &recipientAddress, const ReportProgress &progress)
{
    // Stays the failure value when the folder or the PDF cannot be had; otherwise it becomes
    // whatever the mail call returns.
    int result = MailResult::Failure;
    const QString folder = PrivateMailFolder();
    const QString attachment = folder + QLatin1Char('/') + baseName + QStringLiteral(".pdf");
    // What an earlier mail left there must not go out in place of this report.
    if (!folder.isEmpty())
        QFile::remove(attachment);
    // An empty folder name counts as a write failure; the attachment path would otherwise begin at
    // "/".
    if (folder.isEmpty() || !WriteReportFile(doc, ReportFormat::Pdf, attachment, progress)) {
        ShowMessage(PromptKind::Warning, QStringLiteral("FILE ERROR!"), Ok);
        return result;
    }
    // Recipient, subject, body and the single attachment path go as key=value strings, and the
    // mail call also gets subject, body and recipient as separate arguments.
    const QStringList fields{QStringLiteral("to=") + recipientAddress, QStringLiteral("subject=") + subject,
                             QStringLiteral("body=") + body, QStringLiteral("attachment0=") + attachment};
    result = SendMailWithAttachments(subject, body, QString(), fields, recipientAddress, QString(), QString());
    return result;
}
