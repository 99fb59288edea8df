// Cursor line drawn over the plot area; a press within a few pixels of it starts a drag.
#include "sheet/CursorTool.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

// Draws a vertical line over a chart and turns mouse drags into torques. The position is held as a
// torque, and refresh() derives the pixel from it whenever the axis or plot area changes. A press
// near the line starts a drag; each move is clamped to the plot area, converted and passed to
// moveTo(), which redraws and emits changed(). setActive() redraws without emitting.
constexpr double kGrabDistance = 5;

QValueAxis* bottomAxis(QChart* chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

} // namespace

CursorTool::CursorTool(const QString& name, QChartView* view, QLineSeries* anchor)
    : QObject(view), m_view(view), m_chart(view->chart()), m_anchor(anchor), m_line(new QGraphicsLineItem(m_chart))
{
    setObjectName(name);
    m_line->setPen(QPen(Qt::black, 2));
    m_line->setZValue(100);
    m_line->hide();
    // Mouse events of a graphics view arrive at its viewport, not at the view itself.
    view->viewport()->installEventFilter(this);
    connect(m_chart, &QChart::plotAreaChanged, this, &CursorTool::refresh);
    if (QValueAxis* axis = bottomAxis(m_chart))
        connect(axis, &QValueAxis::rangeChanged, this, &CursorTool::refresh);
}

void CursorTool::setActive(bool active)
{
    // Centres the line only when going from off to on: an axis of 0 to 80 gives 40. Repeating
    // setActive(true) keeps the torque.
    if (active && !m_active) {
        const QValueAxis* axis = bottomAxis(m_chart);
        m_position = axis ? (axis->min() + axis->max()) / 2 : 0;
    }
    m_active = active;
    m_dragging = false;
    refresh();
}

void CursorTool::switchOnAt(QPointF viewPosition)
{
    const QRectF area = m_chart->plotArea();
    const QPointF inChart = m_chart->mapFromScene(m_view->mapToScene(viewPosition.toPoint()));
    m_active = true;
    m_dragging = false;
    // A click in the margins reads the nearest end of the torque axis.
    moveTo(torqueAt(std::clamp(inChart.x(), area.left(), area.right())));
}

void CursorTool::moveTo(double torque)
{
    m_position = torque;
    refresh();
    Q_EMIT changed(torque);
}

void CursorTool::refresh()
{
    const QRectF area = m_chart->plotArea();
    const double x = pixelOf(m_position);
    // The half pixel lets a line at either end of the axis survive rounding. A torque outside the
    // range hides the line but is kept, so it reappears when the axis reaches it again.
    m_line->setVisible(m_active && std::isfinite(x) && x >= area.left() - 0.5 && x <= area.right() + 0.5);
    if (m_line->isVisible())
        m_line->setLine(x, area.top(), x, area.bottom());
}

double CursorTool::torqueAt(double pixelX) const
{
    // Only x is used, so any height inside the plot area would do.
    return m_chart->mapToValue(QPointF(pixelX, m_chart->plotArea().center().y()), m_anchor).x();
}

double CursorTool::pixelOf(double torque) const
{
    return m_chart->mapToPosition(QPointF(torque, 0), m_anchor).x();
}

bool CursorTool::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_active)
        return QObject::eventFilter(watched, event);
    const auto position = [&] { return m_view->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint()); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_line->isVisible()
            && std::abs(m_chart->mapFromScene(position()).x() - m_line->line().x1()) <= kGrabDistance) {
            m_dragging = true;
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_dragging) {
            const QRectF area = m_chart->plotArea();
            const double x = std::clamp(m_chart->mapFromScene(position()).x(), area.left(), area.right());
            moveTo(torqueAt(x));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Not consumed: the release goes on to the view after ending the drag.
        m_dragging = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrova
