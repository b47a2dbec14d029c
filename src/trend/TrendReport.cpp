/*
 * Builds the trend report's ReportDocument. It holds the project and information frames filled
 * from ProjectInfo, an online status field and hidden network node fields. It also holds two
 * pictures: the chart, painted by the painter the window supplies, and the signal list, painted
 * here. The six signal texts and trace colours also go in as the fields SIGNALn and SIGnCOLOR.
 */
#include "TrendReport.h"

#include "report/ProjectReportFields.h"
#include "transfer/ProjectInfo.h"

#include <QPainter>
#include <algorithm>

namespace {
const QString kChartObject = QStringLiteral("CHART01");
const QString kSignalsObject = QStringLiteral("SIGNALS");

// Six lines: a box in the trace colour, "n:" and the signal.
void paintSignals(QPainter &p, const QRectF &area, const std::array<QString, kTrendChannels> &texts,
                  const std::array<QColor, kTrendChannels> &colours)
{
    // Each of the six rows takes a sixth of the area, and the font a bit over half a row (at least
    // 1 pixel). An area 60 pixels tall gives 10-pixel rows and a 5-pixel font. The label is then
    // 16 wide and the swatch 12 by 6, starting 2 past the label.
    const double row = area.height() / kTrendChannels;
    QFont font = p.font();
    font.setBold(false);
    font.setPixelSize(std::max(1, int(row * 0.55)));
    p.setFont(font);
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        const double y = area.top() + k * row;
        const QRectF label(area.left(), y, row * 1.6, row);
        const QRectF box(label.right() + row * 0.2, y + row * 0.2, row * 1.2, row * 0.6);
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1:").arg(k + 1));
        p.setBrush(colours[i]);
        p.drawRect(box);
        p.setBrush(Qt::NoBrush);
        // The signal text starts 0.4 of a row after the swatch and runs to the area's right edge.
        p.drawText(QRectF(box.right() + row * 0.4, y, area.right() - box.right() - row * 0.4, row),
                   Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
    }
}
} // namespace

ReportDocument TrendReportDocument(const TrendReportContent &c, const ProjectInfo &info)
{
    ReportDocument doc;
    doc.setField(doc.titleField, QStringLiteral("Trend Report"));
    ReportFrame project = ProjectReportFrame();
    // The Status entry shows the field ONLINE_Label, which is set just below.
    project.right = {{QStringLiteral("Status:"), QString(), QStringLiteral("ONLINE_Label")}};
    doc.frames = {project, InformationReportFrame()};
    FillProjectReportFields(doc, info);
    doc.setField(QStringLiteral("ONLINE_Label"), OnlineStatusText(c.online, c.demonstrating));
    // The network nodes are named objects of the report that are never printed.
    doc.setField(QStringLiteral("NetworkNodeHeading"), QStringLiteral("Network Node"));
    doc.setVisible(QStringLiteral("NetworkNodeHeading"), false);
    for (int k = 1; k <= kTrendChannels; ++k) {
        const QString node = QStringLiteral("NODE%1").arg(k);
        doc.setField(node, QStringLiteral("<No Network>"));
        doc.setVisible(node, false);
    }

    ReportPicture chart;
    chart.object = kChartObject;
    chart.caption = QStringLiteral("Trend Chart");
    chart.paint = c.chart;
    chart.heightMm = 110;
    ReportPicture signalList;
    signalList.object = kSignalsObject;
    signalList.caption = QStringLiteral("Signals");
    // Copies are captured so the painter does not depend on c after this returns.
    const std::array<QString, kTrendChannels> texts = c.signalTexts;
    const std::array<QColor, kTrendChannels> colours = c.colours;
    signalList.paint = [texts, colours](QPainter &p, const QRectF &area) { paintSignals(p, area, texts, colours); };
    signalList.heightMm = 42;
    doc.pictures = {chart, signalList};
    // An empty chart painter hides the chart object.
    doc.setVisible(kChartObject, bool(c.chart));
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        doc.setField(QStringLiteral("SIGNAL%1").arg(k + 1), c.signalTexts[i]);
        // QColor::name gives the colour as "#rrggbb".
        doc.setField(QStringLiteral("SIG%1COLOR").arg(k + 1), c.colours[i].name());
    }
    return doc;
}
