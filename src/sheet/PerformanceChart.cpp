// Performance chart on Qt Charts. The chart's axes carry the ranges only; the grid and the
// labels, in the program's number patterns on round values, are drawn by the chart's frame.
#include "sheet/PerformanceChart.h"

#include "common/NumberFormat.h"
#include "sheet/ChartFrame.h"
#include "sheet/CursorTool.h"
#include "sheet/SeriesColours.h"

#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>

namespace kestrova {
namespace {

// Wraps a chart view whose axes are invisible and serve to map values to pixels, while a frame
// object draws background, grid and labels. applyAxis() therefore gives each range to both, and
// the two must stay equal. Series are created on demand and afterwards emptied rather than
// deleted, which keeps the cursor's anchor, series 0, valid. Mouse releases on the viewport are
// passed on as a signal without being consumed.
constexpr int kTitleRoom = 24; // above the plot area, for the title
constexpr int kNoteRoom = 12; // and under it, for a note

const char* leftPattern(ChartKind kind)
{
    return kind == ChartKind::Conso ? "# ##0" : "0.00";
}

} // namespace

PerformanceChart::PerformanceChart(ChartKind kind, const QString& name, const QString& tool, QWidget* parent)
    : QObject(parent), m_kind(kind), m_chart(new QChart), m_view(new QChartView(m_chart, parent)),
      m_bottom(new QValueAxis(this)), m_left(new QValueAxis(this)), m_title(new QGraphicsSimpleTextItem(m_chart)),
      m_frame(new ChartFrame(m_chart))
{
    setObjectName(name + QStringLiteral("Chart"));
    m_view->setObjectName(name);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false); // the frame paints it, at a fraction of the cost
    m_frame->setMargins(QMarginsF(2, kTitleRoom, 10, 2));

    QFont titleFont = m_view->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_title->setFont(titleFont);
    m_title->setBrush(QColor(0x80, 0x80, 0x80));
    connect(m_chart, &QChart::geometryChanged, this, [this] {
        m_frame->chartChanged();
        placeTitle();
    });
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { m_frame->chartChanged(); });
    // placeTitle() moves this item too, so it has to exist before the chart's geometry first
    // changes.
    m_note = new QGraphicsSimpleTextItem(m_chart);
    QFont noteFont = m_view->font();
    noteFont.setPointSize(7);
    noteFont.setBold(true);
    m_note->setFont(noteFont);
    m_note->setBrush(QColor(0xC0, 0, 0));
    m_note->hide();

    m_frame->setBottomTitle(QStringLiteral("couple  ( gr.cm )"));
    for (QValueAxis* axis : {m_bottom, m_left})
        axis->setVisible(false);
    // The axes have to be in the chart before series(0) below attaches to them.
    m_chart->addAxis(m_bottom, Qt::AlignBottom);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    // Called directly because setBottomMax(0) and setLeftMax(0) do nothing when the stored maximum
    // is already 0.
    applyAxis(Qt::Horizontal, 0, QStringLiteral("# ##0"));
    applyAxis(Qt::Vertical, 0, QString::fromLatin1(leftPattern(m_kind)));
    m_cursor = new CursorTool(tool, m_view, series(0));
    // Qt runs the filter installed last first, so this one sees a release before the cursor tool
    // created above.
    m_view->viewport()->installEventFilter(this);
}

QLineSeries* PerformanceChart::series(int i) const
{
    // Fills the gaps below i as well, so series join the chart in the order of their numbers:
    // asking for 2 when only 0 exists makes 1, then 2.
    for (int k = 0; k <= i; ++k) {
        if (m_series[k])
            continue;
        auto* series = new QLineSeries(m_chart);
        series->setPen(QPen(seriesColour(k), 2));
        series->setPointsVisible(false);
        series->setName(QStringLiteral(" "));
        // Has to come before attachAxis(), which needs the series and the axis in the same chart.
        m_chart->addSeries(series);
        series->attachAxis(m_bottom);
        series->attachAxis(m_left);
        m_series[k] = series;
    }
    return m_series[i];
}

QString PerformanceChart::title() const
{
    return m_title->text();
}

void PerformanceChart::setTitle(const QString& title)
{
    m_title->setText(title);
    // The title is aligned to the right, so its position depends on the width of its text.
    placeTitle();
}

QString PerformanceChart::note() const
{
    return m_noteText;
}

void PerformanceChart::setNote(const QString& note)
{
    if (note == m_noteText)
        return;
    // On a line of its own under the title, which the plot area makes room for.
    m_noteText = note;
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // The top margin is 24 without a note and 36 with one.
    m_frame->setMargins(QMarginsF(2, note.isEmpty() ? kTitleRoom : kTitleRoom + kNoteRoom, 10, 2));
    placeTitle();
}

void PerformanceChart::placeTitle()
{
    const QRectF bounds = m_title->boundingRect();
    // A title 100 wide in a chart 396 wide starts at 396 - 100 - 10 = 286.
    m_title->setPos(m_chart->size().width() - bounds.width() - 10, 2);
    m_note->setPos(m_chart->size().width() - m_note->boundingRect().width() - 10, kTitleRoom - 2);
}

void PerformanceChart::clearSeries()
{
    for (QLineSeries* series : m_series) {
        if (!series)
            continue;
        // Removes the points only; a series that was switched off stays off for the next drawing.
        series->clear();
        series->setName(QStringLiteral(" "));
    }
}

void PerformanceChart::setPoints(int i, const QList<QPointF>& points)
{
    // An existing series still goes through replace(), as an empty list must remove its old
    // points.
    if (points.isEmpty() && !m_series[i])
        return;
    // Swaps the points in one step, with one update instead of one per point.
    series(i)->replace(points);
}

void PerformanceChart::resetAxes()
{
    setLeftMax(0);
    setBottomMax(0);
}

void PerformanceChart::setBottomMax(double max)
{
    if (max == m_bottomMax) // relabelling an axis relayouts the chart: only when it changes
        return;
    m_bottomMax = max;
    applyAxis(Qt::Horizontal, max, QStringLiteral("# ##0"));
}

void PerformanceChart::setLeftMax(double max)
{
    if (max == m_leftMax)
        return;
    m_leftMax = max;
    applyAxis(Qt::Vertical, max, QString::fromLatin1(leftPattern(m_kind)));
}

void PerformanceChart::applyAxis(Qt::Orientation orientation, double max, const QString& pattern)
{
    // An empty range cannot be drawn: the axis then shows 0 to 1 with only its 0 label.
    const double shown = max > 0 && std::isfinite(max) ? max : 1;
    const QList<AxisLabel> labels = axisLabels(max, pattern);
    if (orientation == Qt::Horizontal) {
        m_bottom->setRange(0, shown);
        m_frame->setBottomAxis(shown, labels);
    } else {
        m_left->setRange(0, shown);
        m_frame->setLeftAxis(shown, labels);
    }
}

bool PerformanceChart::isSeriesOn(int i) const
{
    // A series not made yet counts as on, which is how it will appear once created.
    return !m_series[i] || m_series[i]->isVisible();
}

void PerformanceChart::setSeriesOn(int i, bool on)
{
    // Switching off does create the series, so that the state is remembered and points set later
    // stay hidden.
    if (on && !m_series[i])
        return;
    series(i)->setVisible(on);
}

bool PerformanceChart::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Q_EMIT mouseReleased(mouse->button(), mouse->modifiers(), mouse->position());
    }
    // The release is passed on, which lets the cursor tool end its drag.
    return QObject::eventFilter(watched, event);
}

} // namespace kestrova
