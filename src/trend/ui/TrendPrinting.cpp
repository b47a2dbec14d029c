// The trend recorder's pictures and printing: the chart exported as a
// picture file or copied, the trend report in the preview, and the printer
// set-up it prints with.

#include "TrendWindow.h"

#include "base/AppState.h"
#include "report/ChartExport.h"
#include "report/ui/ReportPrinting.h"
#include "transfer/ProjectInfo.h"
#include "trend/TrendReport.h"
#include "widgets/ColourSwatch.h"
#include "widgets/StripChart.h"

#include <QComboBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

void TrendWindow::exportPicture(int format)
{
    const auto f = ChartPictureFormat(format);
    const QString proposed = ProposedChartPictureName(f, appState().CurrentFileName, projectInfo().ProjectName);
    const QPointer<StripChart> chart(m_chart);
    ExportChartPicture(f, proposed, [chart](const QString &name) { return chart && chart->exportPicture(name); });
}

void TrendWindow::METAFILEClick()
{
    exportPicture(int(ChartPictureFormat::Wmf));
}

void TrendWindow::BITMAPClick()
{
    exportPicture(int(ChartPictureFormat::Bmp));
}

void TrendWindow::JPEGClick()
{
    exportPicture(int(ChartPictureFormat::Jpg));
}

void TrendWindow::SVGClick()
{
    exportPicture(int(ChartPictureFormat::Svg));
}

void TrendWindow::PNGClick()
{
    exportPicture(int(ChartPictureFormat::Png));
}

void TrendWindow::CopytoClipboard1Click()
{
    m_chart->copyToClipboard();
}

ReportDocument TrendWindow::reportDocument() const
{
    TrendReportContent content;
    for (std::size_t i = 0; i < kTrendChannels; ++i) {
        content.signalTexts[i] = m_rows[i].signal->currentText();
        content.colours[i] = m_rows[i].swatch->color();
    }
    content.online = appState().Online;
    content.demonstrating = m_demo;
    // Drawn from the chart itself whenever the page is painted; the window
    // outlives the preview, which is modal on it.
    const QPointer<StripChart> chart(m_chart);
    content.chart = [chart](QPainter &p, const QRectF &area) {
        if (chart)
            chart->renderTo(p, area);
    };
    return TrendReportDocument(content, projectInfo());
}

void TrendWindow::PrintBtnClick()
{
    // The preview prints and exports from its own tool bar.
    std::unique_ptr<QPrintPreviewDialog> preview(CreateReportPreview(reportDocument(), m_printer.get(), this));
    preview->resize(900, 1000);
    preview->exec();
}

void TrendWindow::SetupPrinter1Click()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Printer configuration"));
    dialog.exec();
}
