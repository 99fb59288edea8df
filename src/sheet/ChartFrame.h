// The frame of a performance chart, drawn as one item inside the chart: its white background,
// grid lines, the left and bottom axis lines, the tick labels and the bottom axis title. It sets the chart's margins
// from the labels it shows (the left labels' width, the bottom labels' and title's height), so
// that the chart's own axes stay hidden and only carry the ranges.
//
// Qt Charts' axes lay out each label as a rich-text document, several times per layout; a
// relabelled chart then cost more than everything else a move in the list redraws. Plain
// text measured with font metrics keeps that to a fraction of a millisecond.
#pragma once

#include "sheet/AxisTicks.h"

#include <QFont>
#include <QGraphicsItem>
#include <QMarginsF>
#include <QString>

class QChart;

namespace kestrova {

class ChartFrame : public QGraphicsItem {
public:
    explicit ChartFrame(QChart* chart);

    // Labels of an axis running from 0 to max.
    void setBottomAxis(double max, const QList<AxisLabel>& labels);
    void setLeftAxis(double max, const QList<AxisLabel>& labels);
    void setBottomTitle(const QString& title);
    // Room kept free around the frame inside the chart (the chart's title and note above).
    void setMargins(const QMarginsF& margins);
    // To be called when the chart's size or plot area changes.
    void chartChanged();

    const QList<AxisLabel>& bottomLabels() const { return m_bottom.labels; }
    const QList<AxisLabel>& leftLabels() const { return m_left.labels; }
    QString bottomTitle() const { return m_title; }
    const QFont& labelFont() const { return m_labelFont; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Axis {
        double max = 1;
        QList<AxisLabel> labels;
    };

    void relayout();
    double xOf(const QRectF& plot, double value) const;
    double yOf(const QRectF& plot, double value) const;

    QChart* m_chart;
    Axis m_bottom;
    Axis m_left;
    QString m_title;
    QFont m_labelFont;
    QFont m_titleFont;
    QMarginsF m_margins;
};

} // namespace kestrova
