/*
 * Saves the performance chart, with its legend below it, as a PNG or SVG picture, the format taken
 * from the file name. saveChartPicture() settles name and size, then paintChartPicture() draws the
 * view and the legend band through the painter it is given. The band's height and the entries'
 * places both come from entryPlaces() with the view's width, so measuring and painting agree. For
 * an SVG, curves of the live chart may be shortened during the write and then restored.
 */
#include "export/ChartPicture.h"

#include "common/Errors.h"
#include "export/SafeFile.h"
#include "sheet/LegendPanel.h"
#include "sheet/PerformanceChart.h"
#include "sheet/SeriesColours.h"

#include <QChartView>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>

namespace kestrova {
namespace {

constexpr int kLegendLine = 16;
constexpr int kLegendPadding = 4;
constexpr int kSymbolWidth = 14;

struct LegendEntry {
    QString title;
    QColor colour;
};

QList<LegendEntry> shownEntries(const LegendPanel& legend)
{
    QList<LegendEntry> entries;
    for (int i = 0; i < kSeriesCount; ++i) {
        if (legend.isInLegend(i) && legend.isOn(i))
            entries.append({legend.title(i), seriesColour(i)});
    }
    return entries;
}

QFont legendFont()
{
    QFont font;
    // Set in pixels, not points, so the widths measured for wrapping do not depend on the device's
    // resolution.
    font.setPixelSize(11);
    return font;
}

// Top-left corners of the entries, wrapped within width; lines receives the number of lines.
QList<QPointF> entryPlaces(const QList<LegendEntry>& entries, double width, int& lines)
{
    const QFontMetricsF metrics(legendFont());
    QList<QPointF> places;
    double x = kLegendPadding;
    int line = 0;
    for (const LegendEntry& entry : entries) {
        // Symbol, gap of 4, title, then 12 before the next entry. With a width of 200 and titles
        // 60 wide an entry takes 90: two stand at x 4 and 94, the third would end at 274 and goes
        // to the next line, at y 20.
        const double entryWidth = kSymbolWidth + 4 + metrics.horizontalAdvance(entry.title) + 12;
        // The first entry of a line stays there even when wider than the picture; wrapping it
        // would only leave an empty line.
        if (x > kLegendPadding && x + entryWidth > width) {
            x = kLegendPadding;
            ++line;
        }
        places.append(QPointF(x, kLegendPadding + line * kLegendLine));
        x += entryWidth;
    }
    lines = entries.isEmpty() ? 0 : line + 1;
    return places;
}

// Qt's SVG output ignores clipping, so curves running past the end of the torque axis (with
// "Ech. fixes") are cut at the axis end for the picture, and put back afterwards.
class CurvesCutAtAxisEnd {
public:
    explicit CurvesCutAtAxisEnd(const PerformanceChart& chart) : m_chart(chart)
    {
        const double end = chart.bottomMax();
        for (int i = 0; i < kSeriesCount; ++i) {
            const QList<QPointF> points = chart.series(i)->points();
            // Looks at the last point alone, which relies on points running in increasing x.
            if (points.isEmpty() || points.last().x() <= end)
                continue;
            // Kept before the change: the destructor puts these points back, also when the write
            // throws.
            m_saved.append({i, points});
            chart.series(i)->replace(cutAt(points, end));
        }
        settle();
    }
    ~CurvesCutAtAxisEnd()
    {
        for (const auto& [i, points] : m_saved)
            m_chart.series(i)->replace(points);
        settle();
    }

private:
    static QList<QPointF> cutAt(const QList<QPointF>& points, double end)
    {
        QList<QPointF> kept;
        for (qsizetype k = 0; k < points.size() && points[k].x() <= end; ++k)
            kept.append(points[k]);
        const qsizetype next = kept.size();
        // The curve is carried on to the axis end by interpolation: with (10, 20), (20, 40) and an
        // end at 15 it gains (15, 30). A point already on the end needs none, and a curve starting
        // past the end becomes empty.
        if (next > 0 && next < points.size() && kept.last().x() < end) {
            const QPointF a = kept.last(), b = points[next];
            kept.append(QPointF(end, a.y() + (b.y() - a.y()) * (end - a.x()) / (b.x() - a.x())));
        }
        return kept;
    }
    // The chart lays its curves out on the next turn of the event loop.
    void settle()
    {
        // User input waits, so no click acts on the chart while it is cut; other pending events do
        // run here.
        if (!m_saved.isEmpty())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    const PerformanceChart& m_chart;
    QList<QPair<int, QList<QPointF>>> m_saved;
};

} // namespace

QString pictureFileName(const QString& path)
{
    // "plot" becomes "plot.png", "Plot.SVG" stays as typed and "plot.jpg" throws. A name already
    // returned from here comes back unchanged, so pictureFormat() can take either.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return path + QStringLiteral(".png");
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        throw FileError(
            QStringLiteral("Le format « .%1 » n'est pas proposé : choisissez un nom de fichier en .png ou en .svg.")
                .arg(QFileInfo(path).suffix()));
    return path;
}

PictureFormat pictureFormat(const QString& path)
{
    return QFileInfo(pictureFileName(path)).suffix().toLower() == QLatin1String("svg") ? PictureFormat::Svg
                                                                                       : PictureFormat::Png;
}

int legendBandHeight(const LegendPanel& legend, int width)
{
    int lines = 0;
    entryPlaces(shownEntries(legend), width, lines);
    // Two lines make 2 * 16 + 2 * 4 = 40; with no entry the band disappears.
    return lines == 0 ? 0 : lines * kLegendLine + 2 * kLegendPadding;
}

void paintLegendEntries(QPainter& painter, const QRectF& rect, const LegendPanel& legend)
{
    const QList<LegendEntry> entries = shownEntries(legend);
    int lines = 0;
    const QList<QPointF> places = entryPlaces(entries, rect.width(), lines);
    painter.save();
    painter.setFont(legendFont());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QPointF at = rect.topLeft() + places[i];
        painter.setPen(QPen(entries[i].colour, 3));
        painter.drawLine(
            QPointF(at.x(), at.y() + kLegendLine / 2.0), QPointF(at.x() + kSymbolWidth, at.y() + kLegendLine / 2.0));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at.x() + kSymbolWidth + 4, at.y(), rect.width(), kLegendLine),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entries[i].title);
    }
    painter.restore();
}

QSize chartPictureSize(const PerformanceChart& chart, const LegendPanel& legend)
{
    const QSize shown = chart.view()->size();
    return QSize(shown.width(), shown.height() + legendBandHeight(legend, shown.width()));
}

void paintChartPicture(QPainter& painter, const PerformanceChart& chart, const LegendPanel& legend)
{
    const QSize size = chartPictureSize(chart, legend);
    const QSize shown = chart.view()->size();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // The scene drawn through the painter: curves and texts stay vectors in an SVG.
    chart.view()->render(&painter, QRectF(0, 0, shown.width(), shown.height()), QRect(QPoint(0, 0), shown));
    paintLegendEntries(painter, QRectF(0, shown.height(), shown.width(), size.height() - shown.height()), legend);
}

void saveChartPicture(const PerformanceChart& chart, const LegendPanel& legend, const QString& path)
{
    const QString file = pictureFileName(path);
    const QSize size = chartPictureSize(chart, legend);
    if (pictureFormat(file) == PictureFormat::Svg) {
        // Lives until the return below, so the curves stay cut for the whole write.
        const CurvesCutAtAxisEnd cut(chart);
        writeFileAtomically(file, [&](QIODevice& device) {
            QSvgGenerator svg;
            svg.setOutputDevice(&device);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(chart.title());
            svg.setResolution(96); // viewers show it at the size it has on screen
            QPainter painter;
            if (!painter.begin(&svg))
                return false;
            paintChartPicture(painter, chart, legend);
            // Ended explicitly, as the generator writes its document to the device at that point
            // and the result must be reported.
            return painter.end();
        });
        return;
    }
    // Twice the screen size for a finer picture: 400 by 300 gives 800 by 600 pixels. scale(2, 2)
    // below lets the painting keep screen coordinates.
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The enclosing block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(2, 2);
        paintChartPicture(painter, chart, legend);
    }
    writeFileAtomically(file, [&image](QIODevice& device) { return image.save(&device, "PNG"); });
}

} // namespace kestrova
