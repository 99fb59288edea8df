// One of the three performance charts (ChartVitesse, ChartConso, ChartFleche): ten coloured
// line series against torque, axes running from 0 to maxima that callers only raise, a title
// at the top right and the chart's cursor line.
#pragma once

#include "sheet/CloseUpDrawing.h"
#include "sheet/CurveTables.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <array>

class QChart;
class QChartView;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

namespace kestrova {

class ChartFrame;
class CursorTool;

class PerformanceChart : public QObject {
    Q_OBJECT
public:
    // name: the chart's objectName; tool: its cursor's (ChartTool1..3).
    PerformanceChart(ChartKind kind, const QString& name, const QString& tool, QWidget* parent);

    ChartKind kind() const { return m_kind; }
    QChartView* view() const { return m_view; }
    QChart* chart() const { return m_chart; }
    // Series i, made when first asked for, after those before it (a close-up draws three of the
    // ten): one not made yet is as a made one that was never given a point.
    QLineSeries* series(int i) const;
    CursorTool* cursor() const { return m_cursor; }
    ChartFrame* frame() const { return m_frame; }

    QString title() const;
    void setTitle(const QString& title);
    // A short note in red at the top left, beside the title (the comparison's differing
    // voltages); empty removes it.
    QString note() const;
    void setNote(const QString& note);

    // Every series emptied and titled with one blank.
    void clearSeries();
    // Replaces the points of series i in one call.
    void setPoints(int i, const QList<QPointF>& points);

    // Left and bottom axes from 0 to 0.
    void resetAxes();
    double bottomMax() const { return m_bottomMax; }
    void setBottomMax(double max);
    double leftMax() const { return m_leftMax; }
    void setLeftMax(double max);

    bool isSeriesOn(int i) const;
    void setSeriesOn(int i, bool on);

Q_SIGNALS:
    // position: in the chart view's coordinates.
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyAxis(Qt::Orientation orientation, double max, const QString& pattern);
    void placeTitle();

    ChartKind m_kind;
    QChart* m_chart;
    QChartView* m_view; // made on m_chart: a view made alone would make a chart of its own first
    QValueAxis* m_bottom;
    QValueAxis* m_left;
    QGraphicsSimpleTextItem* m_title;
    ChartFrame* m_frame;
    QGraphicsSimpleTextItem* m_note;
    QString m_noteText;
    mutable std::array<QLineSeries*, kSeriesCount> m_series{};
    CursorTool* m_cursor;
    double m_bottomMax = 0;
    double m_leftMax = 0;
};

} // namespace kestrova
