// A chart of page 0 as a picture: the chart (title, axes, visible curves) with the ticked
// entries of the legend ChartLegend drawn under it, written as PNG at twice the shown
// resolution or as SVG, as the file name's extension asks.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace kestrova {

class LegendPanel;
class PerformanceChart;

enum class PictureFormat { Png, Svg };

// ".png" or ".svg" (any case); a name without extension gets ".png". Another extension raises
// FileError with a French text.
QString pictureFileName(const QString& path);
PictureFormat pictureFormat(const QString& path);

// The height of the legend band under a chart as wide as width.
int legendBandHeight(const LegendPanel& legend, int width);
// Draws the legend entries in the legend and switched on, left to right, wrapping within rect.
void paintLegendEntries(QPainter& painter, const QRectF& rect, const LegendPanel& legend);

// The picture's size in the chart's own pixels: the chart and the legend band.
QSize chartPictureSize(const PerformanceChart& chart, const LegendPanel& legend);
// Draws the chart and its legend band at (0, 0) in the chart's own pixels.
void paintChartPicture(QPainter& painter, const PerformanceChart& chart, const LegendPanel& legend);
// Writes the picture to path (the name as pictureFileName gives it); throws FileError.
void saveChartPicture(const PerformanceChart& chart, const LegendPanel& legend, const QString& path);

} // namespace kestrova
