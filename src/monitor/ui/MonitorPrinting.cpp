// The monitor panel's printing: the monitor report in the preview, the PID
// chart straight onto the printer, and the printer set-up both use.

#include "MonitorWindow.h"

#include "MeterChannelWidget.h"
#include "PidPanel.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "live/SignalConversion.h"
#include "monitor/MonitorReport.h"
#include "params/ParameterDatabase.h"
#include "report/ui/ReportPrinting.h"
#include "transfer/ProjectInfo.h"
#include "widgets/StripChart.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// A file to print into, or a printer the system knows.
bool printerAvailable(const QPrinter &printer)
{
    if (!printer.outputFileName().isEmpty())
        return true;
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()
           && !QPrinterInfo::printerInfo(printer.printerName()).isNull();
}

// The chart across the page's width, half as high as wide.
bool printChart(const StripChart &chart, QPrinter &printer)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const QRectF page(0, 0, printer.width(), printer.height());
    const double height = std::min(page.height(), page.width() / 2);
    chart.renderTo(p, QRectF(page.topLeft(), QSizeF(page.width(), height)));
    return p.end();
}
} // namespace

ReportDocument MonitorWindow::reportDocument() const
{
    MonitorReportContent content;
    for (int k = 0; k < kMonitorChannels; ++k) {
        const std::size_t i = std::size_t(k);
        const MeterChannelWidget *c = m_channels[i];
        content.signalTexts[i] = c->signalList()->currentText();
        content.valueTexts[i] = c->valueText();
        content.unitTexts[i] = c->unitText();
        content.nodeTexts[i] = c->nodeList()->currentText();
    }
    const QList<int> &rows = m_engine.signalList();
    const int fourth = m_channels[3]->signalList()->currentIndex();
    content.fourthChannelInUse = fourth >= 0 && fourth < rows.size()
                                 && MonitorSignalInUse(parameterDatabase().SignalTable[std::size_t(rows.at(fourth))]);
    for (int i = 0; i < 3; ++i)
        content.pidSignals[std::size_t(i)] = m_pid->signalText(i);
    content.pGain = m_pid->knobText(PidTerm::P);
    content.iTime = m_pid->knobText(PidTerm::I);
    const AppState &st = appState();
    content.network = st.ConnectionKind != Connection::Single;
    content.online = st.Online;
    content.demonstrating = demonstrating();
    // Drawn from the chart itself whenever the page is painted; the panel
    // outlives the preview, which is modal on it.
    const QPointer<StripChart> chart(m_pid->chart());
    content.pidChart = [chart](QPainter &p, const QRectF &area) {
        if (chart)
            chart->renderTo(p, area);
    };
    return MonitorReportDocument(content, projectInfo());
}

void MonitorWindow::SetupPrinter1Click()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Printer setup"));
    dialog.exec();
}

void MonitorWindow::print1Click()
{
    std::unique_ptr<QPrintPreviewDialog> preview(CreateReportPreview(reportDocument(), m_printer.get(), this));
    preview->resize(900, 1000);
    preview->exec();
}

void MonitorWindow::PrintPIDClick()
{
    if (!printerAvailable(*m_printer)) {
        ShowMessage(
            PromptKind::Warning,
            QStringLiteral("The printer you are trying to use is currently not available.") + QLatin1Char('\r')
                + QStringLiteral("Select available printer in next the window and press \"Print\" button again."));
        QPrintDialog dialog(m_printer.get(), this);
        // The dialog's own "Print" prints: the user picked the printer for this.
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (!printChart(*m_pid->chart(), *m_printer))
        ShowMessage(PromptKind::Warning, QStringLiteral("The PID graph could not be printed."));
}
