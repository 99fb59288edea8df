// The verification window (the form `TVerif`, objectName "Verif"): one chart, `ChartVerif`, with
// the measured points of a set as red diamonds and the fitted values as a blue line, refilled by
// each check command.
#pragma once

#include "fit/VerifPlot.h"

#include <QWidget>

class QChart;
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
    QScatterSeries* Series2;  // "points mesurés"
    QLineSeries* Series1;     // "courbe extrapolée"
    QValueAxis* axisBottom;
    QValueAxis* axisLeft;
};

} // namespace kestrova
