/*
 * Prepares what the verification window draws, without touching any widget. readVerifPlot takes
 * the lists and servo fields from the data module and passes them to verifPlot, which builds the
 * curve, the points, the quality and the outliers. From that VerifPlot, verifAxes derives the axis
 * ranges and verifQualityText the text under the chart. The measured points and their origins are
 * parallel lists, and the outliers are indices into both, so the three must change together.
 */
#include "fit/VerifPlot.h"

#include "data/DataModule.h"
#include "fit/FitAdapter.h"

namespace kestrova {
namespace {

QString numbered(const char* name, int n)
{
    return QString::fromLatin1(name) + QString::number(n);
}

// Gives 0 for the deflection, which has no set of its own. The callers use the result as a set
// number only after ruling that command out.
int setNumberOf(VerifCommand command)
{
    for (const VerifCommandInfo& info : verifCommands()) {
        if (info.command == command)
            return info.setNumber;
    }
    return 0;
}

} // namespace

const QList<VerifCommandInfo>& verifCommands()
{
    // The set is given by the last field, not by the item name: "VrifiervitesseV21" belongs to set
    // 1.
    static const QList<VerifCommandInfo> commands = {
        {VerifCommand::ConsoV1, QStringLiteral("Vérifier conso V1"), QStringLiteral("VrifierconsoV11"), 1},
        {VerifCommand::VitesseV1, QStringLiteral("Vérifier vitesse V1"), QStringLiteral("VrifiervitesseV21"), 1},
        {VerifCommand::ConsoV2, QStringLiteral("Vérifier conso V2"), QStringLiteral("VrifeirconsoV21"), 2},
        {VerifCommand::VitesseV2, QStringLiteral("Vérifier vitesse V2"), QStringLiteral("VrifiervitesseV22"), 2},
        {VerifCommand::ConsoV3, QStringLiteral("Vérifier conso V3"), QStringLiteral("Vrifierconsov31"), 3},
        {VerifCommand::VitesseV3, QStringLiteral("Vérifier vitesse V3"), QStringLiteral("VrifiervitesseV31"), 3},
        {VerifCommand::Fleche, QStringLiteral("Vérifier flèche"), QStringLiteral("Vrifierflche1"), 0},
    };
    return commands;
}

VerifPlot verifPlot(
    VerifCommand command, const std::array<MeasurementSet, 3>& sets, const ServoNumber& servo, const QString& voltage)
{
    VerifPlot plot;
    FittedCurve curve;
    if (command == VerifCommand::Fleche) {
        curve = deflectionCurve(servo);
        const double couple2 = servo(QStringLiteral("Couple2"));
        const double couple3 = servo(QStringLiteral("Couple3"));
        // The parabola spans several sets, so the larger of the two limits counts: 2000 and 2500
        // give an axis up to 2750.
        plot.torqueMax = (couple3 > couple2 ? couple3 : couple2) + 250;
        plot.valueMax = servo(QStringLiteral("Flèche")) + 0.1;
        plot.title = QStringLiteral("Courbes de flèche");
        // The quality uses the pooled points of the fit, which differ from those drawn below: the
        // first point of set 1 and the points of set 3 count here without appearing in the chart.
        plot.quality = fitQuality(FitKind::Deflection, deflectionPoints(sets), curve, servo(QStringLiteral("Couple1")));
        // Set 1 from its second point, measured only; set 2 measured and fitted.
        for (std::size_t i = 1; i < sets[0].size(); ++i) {
            plot.measured.append({sets[0][i].Couple, sets[0][i].Fleche});
            plot.origins.append({1, int(i) + 1});
        }
        for (std::size_t i = 0; i < sets[1].size(); ++i) {
            const double torque = sets[1][i].Couple;
            plot.measured.append({torque, sets[1][i].Fleche});
            plot.origins.append({2, int(i) + 1});
            plot.fitted.append({torque, curve(torque)});
        }
    } else {
        const bool current
            = command == VerifCommand::ConsoV1 || command == VerifCommand::ConsoV2 || command == VerifCommand::ConsoV3;
        const int n = setNumberOf(command);
        curve = current ? currentCurve(servo, n) : speedCurve(servo, n);
        plot.torqueMax = servo(numbered("Couple", n)) + 250;
        plot.valueMax = current ? servo(numbered("Conso", n)) + 100 : servo(numbered("Vitesse", n)) + 0.1;
        plot.title
            = (current ? QStringLiteral("Courbes de consommation sous ") : QStringLiteral("Courbes de vitesse sous "))
            + voltage + QStringLiteral(" volts");
        const FitPoints points = current ? currentPoints(sets, n) : speedPoints(sets, n);
        plot.quality
            = fitQuality(current ? FitKind::Current : FitKind::Speed, points, curve, servo(numbered("Couple", n)));
        plot.measured = points.points;
        plot.origins = points.origins;
        // The curve is evaluated at the measured torques only, so the line drawn is made of
        // straight segments between them, in row order.
        for (const QPointF& point : points.points)
            plot.fitted.append({point.x(), curve(point.x())});
    }
    // For the deflection, the drawn points are held against the RMS of the pooled fit. The first
    // point of set 2 can therefore be an outlier although it had no part in that RMS.
    plot.outliers = outlierPoints(plot.measured, curve, plot.quality.rms);
    return plot;
}

VerifAxes verifAxes(const VerifPlot& plot)
{
    VerifAxes axes{0.0, plot.torqueMax, 0.0, plot.valueMax};
    bool grownTorque = false;
    bool grownValue = false;
    for (const QList<QPointF>* series : {&plot.measured, &plot.fitted}) {
        for (const QPointF& point : *series) {
            // Compared before the range is updated below; afterwards no point would lie outside
            // it.
            grownTorque = grownTorque || point.x() < axes.torqueMin || point.x() > axes.torqueMax;
            grownValue = grownValue || point.y() < axes.valueMin || point.y() > axes.valueMax;
            axes.torqueMin = std::min(axes.torqueMin, point.x());
            axes.torqueMax = std::max(axes.torqueMax, point.x());
            axes.valueMin = std::min(axes.valueMin, point.y());
            axes.valueMax = std::max(axes.valueMax, point.y());
        }
    }
    // A grown axis leaves room for the marker of the point that made it grow.
    auto widen = [](double& low, double& high, bool grown, double limitLow, double limitHigh) {
        // Only the side that passed its limit moves. With a limit of 2750 and a point at 3000 the
        // range is 0 to 3000, the margin 150, and the axis ends at 3150 while its start stays at
        // 0.
        if (!grown)
            return;
        const double margin = 0.05 * (high - low);
        if (low < limitLow)
            low -= margin;
        if (high > limitHigh)
            high += margin;
    };
    widen(axes.torqueMin, axes.torqueMax, grownTorque, 0.0, plot.torqueMax);
    widen(axes.valueMin, axes.valueMax, grownValue, 0.0, plot.valueMax);
    return axes;
}

QString verifQualityText(const VerifPlot& plot)
{
    QString text = qualityText(plot.quality);
    if (plot.outliers.isEmpty())
        return text + QStringLiteral("\nAucun point à plus de 3 fois l'écart quadratique moyen de la courbe.");
    QStringList points;
    const FitKind kind = plot.quality.kind;
    // An outlier index must be valid in both origins and measured, which verifPlot ensures by
    // filling them side by side.
    for (const int i : plot.outliers)
        points.append(QStringLiteral("n° %1 du jeu %2 (%3, %4)")
                          .arg(plot.origins[i].row)
                          .arg(plot.origins[i].set)
                          .arg(torqueText(plot.measured[i].x()), valueText(kind, plot.measured[i].y())));
    return text + QStringLiteral("\nPoints à plus de 3 fois l'écart quadratique moyen de la courbe : ")
        + points.join(QStringLiteral(" ; ")) + u'.';
}

VerifPlot readVerifPlot(VerifCommand command, DataModule& data)
{
    Dataset& servo = data.ADOQueryFiltre();
    // Sets the command does not need stay empty. For a current or speed check that is harmless,
    // since verifPlot then looks at the one set filled here.
    std::array<MeasurementSet, 3> sets;
    QString voltage;
    if (command == VerifCommand::Fleche) {
        sets[0] = readMeasurementList(data.measurementList(1));
        sets[1] = readMeasurementList(data.measurementList(2));
        // Set 3 only counts in the quality of the fit: its list stays where it is.
        data.measurementList(3).settle();
        sets[2] = storedMeasurementList(data.measurementList(3));
    } else {
        const int n = setNumberOf(command);
        Dataset& list = data.measurementList(n);
        sets[std::size_t(n - 1)] = readMeasurementList(list);
        // Must follow the reading above, which leaves the list on the row whose text is wanted. An
        // empty list has no such row, hence the servo's own field.
        voltage = list.isEmpty() ? servo.text(numbered("V", n)) : list.text(QStringLiteral("V1"));
    }
    return verifPlot(
        command, sets, [&servo](const QString& field) { return servo.number(field); }, voltage);
}

} // namespace kestrova
