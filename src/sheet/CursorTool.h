// The vertical cursor line of a performance chart (ChartTool1..3): off at start, switched by
// the charts' Ctrl+click, dragged by the user along the torque axis.
#pragma once

#include <QObject>
#include <QPointF>

class QGraphicsLineItem;
class QLineSeries;
class QChart;
class QChartView;

namespace kestrova {

class CursorTool : public QObject {
    Q_OBJECT
public:
    // anchor: a series bound to the chart's axes, used to map torques to pixels.
    CursorTool(const QString& name, QChartView* view, QLineSeries* anchor);

    bool isActive() const { return m_active; }
    // Switching on puts the line in the middle of the torque axis.
    void setActive(bool active);
    // Switches the line on under a point of the view (a Ctrl+click), within the plot area, and
    // reports its torque at once, as a drag does.
    void switchOnAt(QPointF viewPosition);
    double position() const { return m_position; }
    // Moves the line as a drag does: reports the new torque.
    void moveTo(double torque);
    // Keeps the line over its torque when the axes or the plot area change.
    void refresh();

Q_SIGNALS:
    void changed(double torque);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double torqueAt(double pixelX) const;
    double pixelOf(double torque) const;

    QChartView* m_view;
    QChart* m_chart;
    QLineSeries* m_anchor;
    QGraphicsLineItem* m_line;
    bool m_active = false;
    bool m_dragging = false;
    double m_position = 0;
};

} // namespace kestrova
