// What the verification window draws for each of its seven commands: the measured points of a
// set, the fitted values at the same torques, the axis limits, the chart title, the quality of
// the curve checked and the points that stray from it.
#pragma once

#include "fit/FitQuality.h"
#include "fit/MeasurementPoint.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>

namespace kestrova {

class DataModule;

// In the order of the menu.
enum class VerifCommand { ConsoV1, VitesseV1, ConsoV2, VitesseV2, ConsoV3, VitesseV3, Fleche };

struct VerifCommandInfo {
    VerifCommand command;
    QString caption; // menu text
    QString itemName; // objectName of the menu item
    int setNumber; // 1..3; 0 for the deflection, which reads sets 1 and 2
};

const QList<VerifCommandInfo>& verifCommands();

struct VerifPlot {
    QString title;
    double torqueMax = 0.0; // the command's limits; both axes start at 0
    double valueMax = 0.0;
    QList<QPointF> measured; // "points mesurés"
    QList<QPointF> fitted; // "courbe extrapolée", in row order
    QList<PointOrigin> origins; // set and row of each measured point
    FitQuality quality; // of the curve checked, on the points it was fitted on
    QList<int> outliers; // measured points whose residual exceeds 3 × the RMS residual
};

// The ranges the axes show: the command's limits at least, grown (with a small margin) to take
// in every point drawn.
struct VerifAxes {
    double torqueMin = 0.0;
    double torqueMax = 0.0;
    double valueMin = 0.0;
    double valueMax = 0.0;
};
VerifAxes verifAxes(const VerifPlot& plot);

// What the window writes under the chart: the curve's quality, then the points far from it.
QString verifQualityText(const VerifPlot& plot);

// voltage: the set's voltage as shown in its titles ("6,0"); unused for the deflection, whose
// quality takes set 3 into account as the fit does.
VerifPlot verifPlot(
    VerifCommand command, const std::array<MeasurementSet, 3>& sets, const ServoNumber& servo, const QString& voltage);

// Reads the lists the command plots from the data module (each is left on its last row) and
// the current servo's fields. The voltage is the V1 text of the set's last row; a set without
// rows takes the servo's voltage of that set.
VerifPlot readVerifPlot(VerifCommand command, DataModule& data);

} // namespace kestrova
