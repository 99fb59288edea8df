/*
 * Draws one chart of the close-up as SVG text. closeUpChart takes the axis ranges and the
 * non-empty series out of the drawing, and chartSvg writes the frame, grid, labels and curves.
 * Grid and labels are computed in the units of the outer box, while the curves keep their data
 * units and are placed by a transform. Both use the same constants and maxima, so a change to one
 * side must be made on the other too.
 */
#include "publish/SiteChart.h"

#include "common/NumberFormat.h"
#include "publish/HtmlText.h"
#include "sheet/AxisTicks.h"
#include "sheet/SeriesColours.h"

#include <cmath>

namespace kestrova {
namespace {

// The drawing's box and the plot area inside it, in SVG user units.
constexpr double kWidth = 560;
constexpr double kHeight = 320;
constexpr double kLeft = 64;
constexpr double kTop = 34;
// The plot ends at x = 64 + 476 = 540 and y = 34 + 236 = 270, which leaves 20 units on the right
// and 50 below for the axis labels and the axis title.
constexpr double kPlotWidth = 476;
constexpr double kPlotHeight = 236;

// SVG accepts only a point as decimal separator, whatever the locale.
QString number(double value)
{
    return formatShortest(value, u'.');
}

// The first point is a move and the others are lines, all in absolute coordinates; no points give
// an empty path.
QString curvePath(const QList<QPointF>& points)
{
    QString d;
    d.reserve(points.size() * 24);
    for (qsizetype i = 0; i < points.size(); ++i) {
        d += i == 0 ? u'M' : u'L';
        d += number(points[i].x()) + u' ' + number(points[i].y());
    }
    // A curve of one point still shows, as a dot (round caps on a zero-length segment).
    if (points.size() == 1)
        d += QStringLiteral("L") + number(points[0].x()) + u' ' + number(points[0].y());
    return d;
}

} // namespace

QString seriesCss(int series)
{
    return seriesColour(series).name();
}

SiteChart closeUpChart(const CloseUpDrawing& drawing, ChartKind kind)
{
    // Indexed by the value of ChartKind, so the order must follow that enumeration.
    static const char* const titles[kChartCount]
        = {"Vitesse en sec/60°", "Consommation en mA", "Fléchissement sous charge en °"};
    const ChartDrawing& source = drawing.chart(kind);
    SiteChart chart;
    chart.title = QString::fromUtf8(titles[int(kind)]);
    chart.leftPattern = kind == ChartKind::Conso ? QStringLiteral("# ##0") : QStringLiteral("0.00");
    chart.bottomMax = source.bottomMax;
    chart.leftMax = source.leftMax;
    // n is stored with the points, because leaving out an empty series must not shift the colours
    // of the next ones.
    for (int n = 0; n < int(source.points.size()); ++n) {
        if (!source.points[n].isEmpty())
            chart.series.append({n, source.points[n]});
    }
    return chart;
}

QString chartSvg(const SiteChart& chart)
{
    // Both maxima are divisors below, so a zero, negative or infinite range is ruled out here; NaN
    // fails the > 0 test.
    const bool drawn
        = chart.bottomMax > 0 && chart.leftMax > 0 && std::isfinite(chart.bottomMax) && std::isfinite(chart.leftMax);
    // The title goes in last, so a "%1" inside it cannot be taken for a marker still to be filled.
    QString svg = QStringLiteral("<svg class=\"graphe\" viewBox=\"0 0 %1 %2\" role=\"img\" aria-label=\"%3\">")
                      .arg(kWidth)
                      .arg(kHeight)
                      .arg(htmlEscaped(chart.title));
    svg += QStringLiteral("<text class=\"titre\" x=\"%1\" y=\"20\" text-anchor=\"middle\">%2</text>")
               .arg(kLeft + kPlotWidth / 2)
               .arg(htmlEscaped(chart.title));
    svg += QStringLiteral("<rect class=\"cadre\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
               .arg(kLeft)
               .arg(kTop)
               .arg(kPlotWidth)
               .arg(kPlotHeight);
    const double bottom = kTop + kPlotHeight;
    for (const AxisLabel& label : axisLabels(drawn ? chart.bottomMax : 0, QStringLiteral("# ##0"))) {
        const double x = kLeft + (drawn ? label.value / chart.bottomMax * kPlotWidth : 0);
        svg += QStringLiteral("<line class=\"grille\" x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\"/>"
                              "<text x=\"%1\" y=\"%4\" text-anchor=\"middle\">%5</text>")
                   .arg(x)
                   .arg(kTop)
                   .arg(bottom)
                   .arg(bottom + 16)
                   .arg(htmlEscaped(label.text));
    }
    for (const AxisLabel& label : axisLabels(drawn ? chart.leftMax : 0, chart.leftPattern)) {
        // SVG's y grows downwards, hence the subtraction: with leftMax 0.5, the label 0.25 lies at
        // 270 - 118 = 152.
        const double y = bottom - (drawn ? label.value / chart.leftMax * kPlotHeight : 0);
        svg += QStringLiteral("<line class=\"grille\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>"
                              "<text x=\"%4\" y=\"%5\" text-anchor=\"end\">%6</text>")
                   .arg(kLeft)
                   .arg(y)
                   .arg(kLeft + kPlotWidth)
                   .arg(kLeft - 6)
                   .arg(y + 4)
                   .arg(htmlEscaped(label.text));
    }
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">couple  ( gr.cm )</text>")
               .arg(kLeft + kPlotWidth / 2)
               .arg(kHeight - 6);
    // With bottomMax 2000 and leftMax 0.5 the matrix scales by 0.238 and -472, then shifts y by
    // 236: the point (1000, 0.25) lands at (238, 118), the middle of the plot. The inner svg cuts
    // off what falls outside the plot.
    if (drawn) {
        // Data units to the plot: x to the right, values upwards; the stroke keeps its width.
        svg += QStringLiteral("<svg x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                              "overflow=\"hidden\"><g transform=\"matrix(%5 0 0 %6 0 %4)\">")
                   .arg(kLeft)
                   .arg(kTop)
                   .arg(kPlotWidth)
                   .arg(kPlotHeight)
                   .arg(number(kPlotWidth / chart.bottomMax))
                   .arg(number(-kPlotHeight / chart.leftMax));
        for (const SiteSeries& series : chart.series) {
            svg += QStringLiteral("<path class=\"courbe\" data-serie=\"%1\" stroke=\"%2\" d=\"%3\"/>")
                       .arg(series.series)
                       .arg(seriesCss(series.series), curvePath(series.points));
        }
        svg += QStringLiteral("</g></svg>");
    } else {
        svg += QStringLiteral("<text class=\"vide\" x=\"%1\" y=\"%2\" text-anchor=\"middle\">Pas de mesures</text>")
                   .arg(kLeft + kPlotWidth / 2)
                   .arg(kTop + kPlotHeight / 2);
    }
    return svg + QStringLiteral("</svg>");
}

} // namespace kestrova
