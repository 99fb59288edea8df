// The verification window (the form `TVerif`, objectName "Verif"): one chart, `ChartVerif`, with
// the measured points of a set as red diamonds and the fitted values as a blue line, refilled by
// each check command; under it the quality of the curve and the points that stray from it, drawn
// in a marker of their own.
#pragma once

#include "fit/VerifPlot.h"

#include <QWidget>

class QChart;
class QLabel;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace kestrova {

class VerifWindow : public QWidget {
    Q_OBJECT
public:
    explicit VerifWindow(QWidget* parent = nullptr);

    // Replaces the content, places the window at (10, 10) and shows it without blocking,
    // in front of the other windows.
    void showPlot(const VerifPlot& plot);

    QChartView* ChartVerif;
    QScatterSeries* Series2; // "points mesurés"
    QLineSeries* Series1; // "courbe extrapolée"
    QScatterSeries* SeriesEcarts; // "points écartés": measured points far from the curve
    QValueAxis* axisBottom;
    QValueAxis* axisLeft;
    QLabel* QualiteVerif; // the curve's quality and the points far from it

Q_SIGNALS:
    // A measured point was clicked: its set (1..3) and row (1-based) in that set's list.
    void pointClicked(int set, int row);

private:
    void clickedAt(const QPointF& point);

    VerifPlot m_plot;
};

} // namespace kestrova
