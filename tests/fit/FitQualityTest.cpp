// Quality of the stored curves: figures checked against sums written out here, the warnings,
// and the verification plot's grown axes and flagged points.
#include "fit/FitQuality.h"

#include "TestSupport.h"
#include "fit/FitGenerators.h"
#include "fit/VerifPlot.h"

#include <QHash>

#include <cmath>
#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// Current on a line with a wobble, speed on a gentle curve, deflection on a parabola.
MeasurementSet benchSet(int points, double step, double wobble)
{
    MeasurementSet set;
    for (int i = 0; i < points; ++i) {
        MeasurementPoint point;
        point.Couple = step * i;
        // The sign alternates and the size cycles through 1, 2 and 3 times the wobble. A wobble of
        // 6 gives offsets of +6, -12, +18, -6, +12 and -18 mA, then repeats. A wobble of 0 puts
        // each point exactly on 200 + 0.8 × torque.
        point.Conso = 200 + 0.8 * point.Couple + (i % 2 == 0 ? wobble : -wobble) * (1 + i % 3);
        point.Vitesse = 0.12 + 2e-5 * point.Couple;
        point.Fleche = 0.2 + 1e-7 * point.Couple * point.Couple;
        set.push_back(point);
    }
    return set;
}

// Stands in for a stored servo record, holding only the fields a test names.
struct Servo {
    QHash<QString, double> fields;
    ServoNumber number() const
    {
        // An absent name reads 0, as QHash::value returns a default double. The function keeps a
        // pointer to this Servo, which must outlive it.
        return [this](const QString& name) { return fields.value(name); };
    }
};

} // namespace

// Recomputes each figure from its definition over the same ten points, so an error in the quality
// code cannot hide behind a shared helper.
TEST(FitQuality, FiguresOfAFittedLineMatchTheirDefinitions)
{
    const MeasurementSet set = benchSet(10, 250, 6);
    const CurrentFit fit = currentFit(set, 1);
    // The curve ends at 2250, the torque of the last point (9 × 250), so nothing is drawn past the
    // measurements and no warning is expected.
    Servo servo{{{"aCouple1", fit.aCouple}, {"bCouple1", fit.bCouple}, {"Couple1", 2250}}};
    const FitQuality quality = servoFitQuality({set, {}, {}}, servo.number()).current[0];

    double mean = 0;
    for (const MeasurementPoint& p : set)
        mean += p.Conso / double(set.size());
    double ssRes = 0, ssTot = 0, largest = 0;
    int largestRow = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const double residual = set[i].Conso - (fit.aCouple * set[i].Couple + fit.bCouple);
        ssRes += residual * residual;
        ssTot += (set[i].Conso - mean) * (set[i].Conso - mean);
        // The comparison uses sizes but the sign is kept, as largestResidual is signed. The strict
        // test keeps the first row among equals, and rows count from 1.
        if (std::abs(residual) > std::abs(largest)) {
            largest = residual;
            largestRow = int(i) + 1;
        }
    }
    ASSERT_TRUE(quality.rSquared);
    EXPECT_NEAR(*quality.rSquared, 1 - ssRes / ssTot, 1e-12);
    // The mean is taken over all 10 points, not over the points less the two fitted terms.
    EXPECT_NEAR(quality.rms, std::sqrt(ssRes / 10), 1e-9);
    EXPECT_NEAR(quality.largestResidual, largest, 1e-9);
    EXPECT_EQ(quality.largestOrigin.row, largestRow);
    EXPECT_EQ(quality.largestOrigin.set, 1);
    EXPECT_EQ(quality.points, 10);
    EXPECT_TRUE(quality.warnings.isEmpty()) << quality.warnings.join('\n').toStdString();
}

// With equal values the total sum of squares is 0, so R² would divide by zero. The optional stays
// empty and the text shows a dash, while the rms is still a real figure.
TEST(FitQuality, EqualValuesHaveNoCoefficientOfDetermination)
{
    test::LocaleScope locale(test::french());
    const FitPoints flat{{{0, 300}, {500, 300}, {1000, 300}, {1500, 300}}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}};
    const FitQuality quality = fitQuality(
        FitKind::Current, flat, [](double) { return 300.0; }, 1500);
    EXPECT_FALSE(quality.rSquared);
    EXPECT_EQ(rSquaredText(quality), "R² —");
    EXPECT_EQ(quality.rms, 0);
    // Without points the text says so instead of showing a dash, which keeps "no data" apart from
    // "no spread in the data".
    EXPECT_EQ(rSquaredText(fitQuality(
                  FitKind::Speed, {}, [](double) { return 0.0; }, 0)),
        "aucun point");
}

// Seven points run from 0 to 1800 g·cm while the stored curve goes on to 2500, so both warnings
// appear, in this order.
TEST(FitQuality, FewPointsAndACurvePastTheLastTorqueAreFlagged)
{
    test::LocaleScope locale(test::french());
    const MeasurementSet set = benchSet(7, 300, 0);
    // These are the coefficients benchSet uses for the speed, and the two higher terms are absent
    // and read 0. The curve therefore passes through the points, which gives R² 1 and names the
    // first row for the largest residual.
    Servo servo{{{"Couple2", 2500}, {"dVitesse2", 0.12}, {"cVitesse2", 2e-5}}};
    const std::array<MeasurementSet, 3> sets{MeasurementSet{}, set, MeasurementSet{}};
    // The array counts from 0, so index 1 is set 2, matching the field names that end in 2.
    const FitQuality quality = servoFitQuality(sets, servo.number()).speed[1];
    EXPECT_EQ(quality.warnings,
        QStringList({"Ajustée sur 7 points pour 4 termes : 8 points au moins conseillés.",
            "Courbe tracée jusqu'à 2 500 g·cm, au-delà du plus grand couple mesuré (1 800 g·cm)."}));
    // Only the first line is compared, since the figures stand there.
    EXPECT_EQ(qualityText(quality).section(u'\n', 0, 0),
        "R² 1,0000 sur 7 points ; écart quadratique moyen 0,0000 s/60° ; plus grand écart 0,0000 s/60° au point "
        "n° 1 du jeu 2 (0 g·cm, mesuré 0,1200 s/60°).");
}

// One deflection curve serves the three sets, so its figures must cover the same rows as the fit.
TEST(FitQuality, DeflectionPoolsTheSetsAsTheFitDoes)
{
    MeasurementSet set1 = benchSet(5, 400, 0), set2 = benchSet(5, 400, 0), set3 = benchSet(5, 400, 0);
    set3[2].Fleche += 1.0; // third row of set 3 typed wrong
    // The curve is stored, not fitted again here. The wrong row therefore cannot pull it, and its
    // residual is the full 1.0 added above.
    Servo servo{{{"aFleche1", 1e-7}, {"cFleche1", 0.2}, {"Couple1", 1600}}};
    const std::array<MeasurementSet, 3> sets{set1, set2, set3};
    const FitQuality quality = servoFitQuality(sets, servo.number()).deflection;
    // 13 of the 15 rows count: one set gives all five and the other two give four each.
    EXPECT_EQ(quality.points, 5 + 4 + 4);
    EXPECT_NEAR(quality.largestResidual, 1.0, 1e-9);
    EXPECT_EQ(quality.largestOrigin.set, 3);
    // The row is numbered within its own set, not within the pooled list.
    EXPECT_EQ(quality.largestOrigin.row, 3);
}

// Covers three states that must read differently: fitted, measured but not fitted, and no point at
// all. Unfitted coefficients all read 0, and a poor R² against a zero curve would mislead.
TEST(FitQuality, ACurveNotFittedYetHasNoFigure)
{
    test::LocaleScope locale(test::french());
    // Points pasted into a new servo: nothing fitted, only the current line of set 1 since.
    const MeasurementSet set = benchSet(10, 250, 6);
    const CurrentFit fit = currentFit(set, 1);
    Servo servo{{{"aCouple1", fit.aCouple}, {"bCouple1", fit.bCouple}, {"Couple1", 3000}}};
    const ServoFitQuality quality = servoFitQuality({set, set, {}}, servo.number());
    // The first part, the current of set 1, is cut off here and checked by its beginning on the
    // next line. The deflection is listed with set 1 only.
    EXPECT_EQ(setQualitySummary(quality, 1).section(QStringLiteral(" · "), 1), "vitesse — · flèche —");
    EXPECT_TRUE(setQualitySummary(quality, 1).startsWith("conso R² 0,9")); // its warning stays
    EXPECT_EQ(setQualitySummary(quality, 2), "conso — · vitesse —");
    EXPECT_EQ(setQualitySummary(quality, 3), "conso aucun point · vitesse aucun point");
    EXPECT_EQ(qualityText(quality.speed[1]), "Pas encore ajustée (10 points mesurés).");
}

// One wrong torque must stay visible on the plot and be named in the text.
TEST(VerifPlotQuality, AnOutlierBeyondTheLimitsGrowsTheAxesAndIsFlagged)
{
    test::LocaleScope locale(test::french());
    // Twelve points of set 1 on the stored line; the eleventh typed as 6 000 g·cm instead of 2 000.
    MeasurementSet set = benchSet(12, 200, 0);
    // At 6000 the line gives 5000 mA against 1800 measured, a residual of -3200. The other rows
    // fit, so the rms is 3200 / √12, about 924, and three times that is about 2771: the point is
    // flagged. A lone outlier reaches √n times the rms, so this needs more than nine points.
    set[10].Couple = 6000;
    Servo servo{{{"aCouple1", 0.8}, {"bCouple1", 200}, {"Couple1", 2200}, {"Conso1", 2000}}};
    const VerifPlot plot = verifPlot(VerifCommand::ConsoV1, {set, {}, {}}, servo.number(), "6,0");
    // Outliers are indexes from 0 into the plotted points. The origins translate them to rows from
    // 1, hence 10 here and 11 below.
    EXPECT_EQ(plot.outliers, QList<int>{10});
    EXPECT_EQ(plot.origins[10].row, 11);
    EXPECT_EQ(plot.quality.largestOrigin.row, 11);
    EXPECT_TRUE(verifQualityText(plot).endsWith(
        "\nPoints à plus de 3 fois l'écart quadratique moyen de la courbe : n° 11 du jeu 1 (6 000 g·cm, 1800,0 mA)."))
        << verifQualityText(plot).toStdString();

    const VerifAxes axes = verifAxes(plot);
    EXPECT_EQ(axes.torqueMin, 0);
    EXPECT_GT(axes.torqueMax, 6000); // the fitted value at 6 000 g·cm too
    // At the wrong torque the fitted value, 5000, is far above the measured 1800, so the value
    // axis has to make room for the curve as well.
    EXPECT_GT(axes.valueMax, 0.8 * 6000 + 200);
    EXPECT_EQ(axes.valueMin, 0);

    // Points inside the command's limits leave them as they are.
    const VerifPlot inside = verifPlot(VerifCommand::ConsoV1, {benchSet(12, 200, 0), {}, {}}, servo.number(), "6,0");
    const VerifAxes fixed = verifAxes(inside);
    // The limits are the stored ones plus a margin: 2200 + 250 and 2000 + 100. The highest point,
    // 1960 mA at 2200 g·cm, fits inside.
    EXPECT_EQ(fixed.torqueMax, 2450);
    EXPECT_EQ(fixed.valueMax, 2100);
    EXPECT_TRUE(inside.outliers.isEmpty());
}
