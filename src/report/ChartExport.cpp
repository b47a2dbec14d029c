/*
 * Maps each chart picture format to its menu caption, dialog filter, title and upper-case
 * extension through one table, then runs the export. The export proposes a name, asks for a file,
 * forces the extension, confirms a replacement and calls the caller's writer. Every path that
 * returns a name passes it through ChartPictureFileName.
 */
#include "ChartExport.h"

#include "base/FileChooser.h"
#include "base/Prompter.h"

#include <QFileInfo>

// Shown as a warning only; the extension is still replaced and the export goes on.
const char *const kChartExtensionWarning =
    "The Extension specified does not match the export file extension, the program will automatically update the "
    "specified extension to the correct export extension.";

namespace {
struct FormatInfo
{
    ChartPictureFormat format;
    const char *caption;
    const char *files; // in the filter
    const char *title;
    const char *extension; // without the dot
};

// One row per format; info searches this array, so a format without a row here gets the metafile
// row.
const FormatInfo kFormats[] = {
    {ChartPictureFormat::Wmf, "&Enhanced Metafile (*.WMF)", "Meta Files", "Export to METAFILE", "WMF"},
    {ChartPictureFormat::Bmp, "Bitmap (*.BMP)", "Bitmap Files", "Export to Bitmap File", "BMP"},
    {ChartPictureFormat::Jpg, "JPEG File (*.JPG)", "JPEG Files", "Export to JPEG File", "JPG"},
    {ChartPictureFormat::Svg, "SVG Drawing (*.SVG)", "SVG Files", "Export to SVG File", "SVG"},
    {ChartPictureFormat::Png, "PNG Picture (*.PNG)", "PNG Files", "Export to PNG File", "PNG"},
};

const FormatInfo &info(ChartPictureFormat format)
{
    for (const FormatInfo &f : kFormats)
        if (f.format == format)
            return f;
    return kFormats[0];
}
} // namespace

QString ChartPictureCaption(ChartPictureFormat format)
{
    return QString::fromLatin1(info(format).caption);
}

QString ChartPictureFilter(ChartPictureFormat format)
{
    const FormatInfo &f = info(format);
    // The filter uses the "|"-separated form with the extension twice, e.g. "PNG Files
    // (*.PNG)|*.PNG|".
    return QStringLiteral("%1 (*.%2)|*.%2|").arg(QLatin1String(f.files), QLatin1String(f.extension));
}

QString ChartPictureTitle(ChartPictureFormat format)
{
    return QString::fromLatin1(info(format).title);
}

QString ChartPictureExtension(ChartPictureFormat format)
{
    return QLatin1Char('.') + QLatin1String(info(format).extension);
}

QString ProposedChartPictureName(ChartPictureFormat format, const QString &currentFileName, const QString &projectName)
{
    // The current and project names are returned as they are; ChartPictureFileName later puts the
    // format's extension on the chosen name.
    if (!currentFileName.isEmpty())
        return currentFileName;
    if (!projectName.isEmpty())
        return projectName;
    return QStringLiteral("QZPROJECT") + ChartPictureExtension(format);
}

QString ChartPictureFileName(ChartPictureFormat format, const QString &chosen, bool *extensionWarning)
{
    const QString extension = ChartPictureExtension(format);
    const QString suffix = QFileInfo(chosen).suffix();
    // Only a non-empty suffix that differs, ignoring case, gives a warning. For PNG, "plot.png"
    // becomes "plot.PNG" with no warning, "plot.jpg" warns and becomes "plot.PNG", and "plot"
    // quietly gets ".PNG".
    if (extensionWarning)
        *extensionWarning = !suffix.isEmpty() && suffix.compare(extension.mid(1), Qt::CaseInsensitive) != 0;
    QString base = chosen;
    // The suffix is the text after the last dot, so "a.b.jpg" loses only "jpg". A bare trailing
    // dot has an empty suffix and is chopped on its own, so "plot." gives "plot.PNG", not
    // "plot..PNG".
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    else if (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    return base + extension;
}

QString ExportChartPicture(ChartPictureFormat format, const QString &proposedName, const ChartPictureWriter &write)
{
    FileDialogRequest request;
    request.title = ChartPictureTitle(format);
    request.filter = ChartPictureFilter(format);
    request.initialName = proposedName;
    const FileChoice choice = fileChooser().chooseSave(request);
    // An accepted dialog with an empty name is treated like a cancel.
    if (!choice.accepted || choice.fileName.isEmpty())
        return QString();
    bool warn = false;
    QString name = ChartPictureFileName(format, choice.fileName, &warn);
    if (warn)
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kChartExtensionWarning));
    // Any answer but Yes abandons the export before anything is written.
    if (QFileInfo::exists(name)
        && AskBeforeOverwrite(PromptKind::Warning,
                              QFileInfo(name).absoluteFilePath() + QStringLiteral(" already exists!")
                                  + QLatin1Char('\r') + QStringLiteral("Do you want to replace it?"),
                              PromptButtons(Yes) | No, name)
               != Yes)
        return QString();
    // An empty writer counts as a failed write and shows the same error.
    if (!write || !write(name)) {
        ShowMessage(PromptKind::Warning, QStringLiteral("FILE ERROR!"));
        return QString();
    }
    return name;
}
