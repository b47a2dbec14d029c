#pragma once
// The export of a chart picture: metafile, bitmap and JPEG for office
// programs, and SVG and PNG, which Linux programs expect. Each format has
// its save dialog filter, title and default name; the chosen name always
// ends in the format's upper-case extension. The picture itself comes from
// the caller (the chart writes it).

#include <QString>
#include <functional>

enum class ChartPictureFormat { Wmf, Bmp, Jpg, Svg, Png };

inline constexpr ChartPictureFormat kChartPictureFormats[] = {ChartPictureFormat::Wmf, ChartPictureFormat::Bmp,
                                                              ChartPictureFormat::Jpg, ChartPictureFormat::Svg,
                                                              ChartPictureFormat::Png};

// "&Enhanced Metafile (*.WMF)", "Bitmap (*.BMP)", ... as the menu lists them.
QString ChartPictureCaption(ChartPictureFormat format);
// "Meta Files (*.WMF)|*.WMF|", "Bitmap Files (*.BMP)|*.BMP|", ...
QString ChartPictureFilter(ChartPictureFormat format);
// "Export to METAFILE", "Export to Bitmap File", ...
QString ChartPictureTitle(ChartPictureFormat format);
// ".WMF", ".BMP", ".JPG", ".SVG", ".PNG".
QString ChartPictureExtension(ChartPictureFormat format);
// The name the dialog proposes: the parameter file's name when there is
// one, else the project name, else "QZPROJECT" with the extension.
QString ProposedChartPictureName(ChartPictureFormat format, const QString &currentFileName, const QString &projectName);
// The name written: the extension replaced by the format's (a name without
// one gets it); extensionWarning is set when the user typed another.
QString ChartPictureFileName(ChartPictureFormat format, const QString &chosen, bool *extensionWarning = nullptr);

extern const char *const kChartExtensionWarning;

// Writes the picture to the file; false when it could not be written.
using ChartPictureWriter = std::function<bool(const QString &fileName)>;

// The export command: save dialog, the extension warning, the question
// before replacing a file, the write, and "FILE ERROR!" when it fails.
// Returns the name written; empty when cancelled, declined or failed.
QString ExportChartPicture(ChartPictureFormat format, const QString &proposedName, const ChartPictureWriter &write);
