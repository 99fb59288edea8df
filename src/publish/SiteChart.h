// One chart of the site as inline SVG: the curves' points in the chart's own units (torque in
// g.cm, the quantity on the left axis), axes with the program's label patterns, a title.
#pragma once

#include "sheet/CloseUpDrawing.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace kestrova {

struct SiteSeries {
    int series = 0; // chart series index, which gives the colour
    QList<QPointF> points;
};

struct SiteChart {
    QString title;
    QString leftPattern; // "0.00" or "# ##0"
    double bottomMax = 0;
    double leftMax = 0;
    QList<SiteSeries> series;
};

// The chart of one kind as the close-up of page 0 draws it (same points, same axis ranges).
SiteChart closeUpChart(const CloseUpDrawing& drawing, ChartKind kind);

// The colour of chart series i as a CSS colour ("#ff0000").
QString seriesCss(int series);

// The chart as an <svg> element. Each curve is a <path class="courbe" data-serie="i"> whose
// coordinates are the points themselves (torque, value), placed on the plot by a transform of
// its group: what the page shows is exactly the sampled points.
QString chartSvg(const SiteChart& chart);

} // namespace kestrova
