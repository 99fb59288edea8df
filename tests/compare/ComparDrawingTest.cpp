// The comparative drawing computed from a basket and a reader of servos by Id.
#include "compare/ComparDrawing.h"

#include "TestSupport.h"
#include "compare/Basket.h"

#include <gtest/gtest.h>
#include <map>

using namespace kestrova;

namespace {

class FakeReader : public ComparReader {
public:
    std::map<ServoId, ServoFigures> servos;
    QList<QPair<ServoId, int>> reads;

    ComparedServo read(ServoId id, int set) override
    {
        reads.append({id, set});
        ComparedServo servo;
        if (const auto it = servos.find(id); it != servos.end()) {
            servo.figures = it->second;
            servo.column.Servo = panelName(it->second.Servo);
        }
        return servo;
    }

    // A servo whose every set has the torque, voltage and figures given, with simple curves.
    void add(ServoId id, const QString& name, double torque, double volts = 4.8)
    {
        ServoFigures servo;
        servo.Servo = name;
        for (int n = 0; n < 3; ++n) {
            SetFigures& set = servo.sets[n];
            set.V = volts + n;
            set.Couple = torque * (n + 1);
            set.Vitesse = 0.2 + 0.01 * id + n;
            set.Conso = 500 + id + 100 * n;
            set.speed = {0.1, 1e-5, 2e-9, 3e-13};
            set.current = {200.0 + n, 0.1, 0, 0};
        }
        servo.Fleche = 1.5 + id;
        servo.deflection = {0.5, 1e-4, 1e-8, 0};
        servos[id] = servo;
    }
};

Basket basketOf(std::initializer_list<int> ids)
{
    Basket basket;
    for (int id : ids)
        basket.AddToPanier(id, QString());
    return basket;
}

QList<double> xs(const QList<QPointF>& points)
{
    QList<double> values;
    for (const QPointF& p : points)
        values.append(p.x());
    return values;
}

QList<double> grid(double step, int count)
{
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values.append(i * step);
    return values;
}

constexpr ChartKind kCharts[] = {ChartKind::Vitesse, ChartKind::Conso, ChartKind::Fleche};

} // namespace

TEST(ComparDrawing, OneServoAt4500)
{
    test::LocaleScope french(test::french());
    FakeReader reader;
    reader.add(1, QStringLiteral("Alpha-123 long name"), 4500);
    const ComparDrawing drawing = comparDrawing(basketOf({1}), 1, reader);

    EXPECT_EQ(drawing.count, 1);
    for (ChartKind kind : kCharts) {
        const ComparChart& chart = drawing.chart(kind);
        EXPECT_EQ(chart.bottomMax, 4500);
        EXPECT_EQ(xs(chart.points[0]), grid(225, 20));
        for (int i = 1; i < kSeriesCount; ++i)
            EXPECT_TRUE(chart.points[i].isEmpty());
    }
    // Values come from the double-precision curves of the chosen set.
    const QPointF p = drawing.chart(ChartKind::Vitesse).points[0][4];
    EXPECT_DOUBLE_EQ(p.y(), 0.1 + 1e-5 * 900 + 2e-9 * 900 * 900 + 3e-13 * 900 * 900 * 900);
    EXPECT_DOUBLE_EQ(drawing.chart(ChartKind::Conso).points[0][2].y(), 200 + 0.1 * 450);
    EXPECT_DOUBLE_EQ(drawing.chart(ChartKind::Fleche).points[0][1].y(), 0.5 + 1e-4 * 225 + 1e-8 * 225 * 225);
    // Left axes scale on the figures at maximum torque.
    EXPECT_DOUBLE_EQ(drawing.chart(ChartKind::Vitesse).leftMax, 0.21);
    EXPECT_EQ(drawing.chart(ChartKind::Conso).leftMax, 501);
    EXPECT_EQ(drawing.chart(ChartKind::Fleche).leftMax, 2.5);
    // Titles with the set's voltage in the locale's notation; the legend keeps the whole name
    // and adds the voltage.
    EXPECT_EQ(drawing.chart(ChartKind::Conso).title, QStringLiteral("Consommation sous 4,8 v, en mA"));
    EXPECT_EQ(drawing.chart(ChartKind::Vitesse).title, QStringLiteral("Vitesse sous 4,8 v, en sec/60°"));
    EXPECT_EQ(drawing.chart(ChartKind::Fleche).title, QStringLiteral("Flèche sous 4,8 v, en degrés"));
    EXPECT_EQ(drawing.legendTitles[0], QStringLiteral("Alpha-123 long name - 4,8 v"));
    EXPECT_EQ(drawing.columns[0].Servo, QStringLiteral("Alpha-123"));
    EXPECT_TRUE(drawing.inLegend[0]);
    EXPECT_FALSE(drawing.inLegend[1]);
    // Curve tables: 32-bit copies, constant first; other entries stay 0.
    EXPECT_EQ(drawing.tables.Limite_Couple[0], 4500.0f);
    EXPECT_EQ(drawing.tables.Coef_Vitesse[0], (Coefficients{0.1f, 1e-5f, 2e-9f, 3e-13f}));
    EXPECT_EQ(drawing.tables.Coef_Conso[0], (Coefficients{200.0f, 0.1f, 0, 0}));
    EXPECT_EQ(drawing.tables.Coef_Fleche[0], (Coefficients{0.5f, 1e-4f, 1e-8f, 0}));
    EXPECT_EQ(drawing.tables.Limite_Couple[1], 0.0f);
    EXPECT_EQ(drawing.tables.Coef_Conso[1], (Coefficients{}));
}

TEST(ComparDrawing, StepComesFromTheLargestTorqueSoFar)
{
    FakeReader reader;
    reader.add(1, QStringLiteral("weak"), 2000);
    reader.add(2, QStringLiteral("strong"), 10000);

    const ComparDrawing weakFirst = comparDrawing(basketOf({1, 2}), 1, reader);
    for (ChartKind kind : kCharts) {
        EXPECT_EQ(xs(weakFirst.chart(kind).points[0]), grid(100, 20));
        EXPECT_EQ(xs(weakFirst.chart(kind).points[1]), grid(500, 20));
        EXPECT_EQ(weakFirst.chart(kind).bottomMax, 10000);
    }

    const ComparDrawing strongFirst = comparDrawing(basketOf({2, 1}), 1, reader);
    for (ChartKind kind : kCharts) {
        EXPECT_EQ(xs(strongFirst.chart(kind).points[0]), grid(500, 20));
        EXPECT_EQ(xs(strongFirst.chart(kind).points[1]), grid(500, 4));
        EXPECT_EQ(strongFirst.chart(kind).bottomMax, 10000);
    }
    // Left maxima are the basket's largest figures whatever the order.
    EXPECT_EQ(strongFirst.chart(ChartKind::Conso).leftMax, 502);
    EXPECT_EQ(weakFirst.chart(ChartKind::Conso).leftMax, 502);
}

TEST(ComparDrawing, TinyTorquesAndServosBelowTheStep)
{
    FakeReader reader;
    reader.add(1, QStringLiteral("tiny"), 10);
    const ComparDrawing tiny = comparDrawing(basketOf({1}), 1, reader);
    EXPECT_EQ(xs(tiny.chart(ChartKind::Vitesse).points[0]), QList<double>(21, 0.0));

    reader.add(2, QStringLiteral("big"), 10000);
    reader.add(3, QStringLiteral("small"), 400);
    const ComparDrawing below = comparDrawing(basketOf({2, 3}), 1, reader);
    EXPECT_EQ(xs(below.chart(ChartKind::Conso).points[1]), QList<double>{0.0});
}

TEST(ComparDrawing, SetThreeReadsEverySetThreeWithTheOneDeflectionFit)
{
    test::LocaleScope english(test::english());
    FakeReader reader;
    reader.add(1, QStringLiteral("A"), 1000, 6.0); // set 3: torque 3000 at 8.0 v
    reader.add(2, QStringLiteral("B"), 1500, 4.8); // set 3: torque 4500 at 6.8 v
    const ComparDrawing drawing = comparDrawing(basketOf({1, 2}), 3, reader);

    EXPECT_EQ(reader.reads, (QList<QPair<ServoId, int>>{{1, 3}, {2, 3}}));
    EXPECT_EQ(drawing.chart(ChartKind::Fleche).bottomMax, 4500);
    EXPECT_EQ(drawing.chart(ChartKind::Conso).leftMax, 702);
    EXPECT_EQ(drawing.chart(ChartKind::Fleche).leftMax, 3.5); // Flèche, whatever the set
    EXPECT_EQ(drawing.tables.Limite_Couple[0], 3000.0f);
    EXPECT_EQ(drawing.tables.Coef_Conso[1][0], 202.0f);
    EXPECT_EQ(drawing.tables.Coef_Fleche[1], (Coefficients{0.5f, 1e-4f, 1e-8f, 0}));
    // Deflection cut at the set-3 torque, on the step of its turn.
    EXPECT_EQ(xs(drawing.chart(ChartKind::Fleche).points[0]), grid(150, 20));
    EXPECT_EQ(xs(drawing.chart(ChartKind::Fleche).points[1]), grid(225, 20));
    // The titles carry the voltage of the last servo.
    EXPECT_EQ(drawing.chart(ChartKind::Vitesse).title, QStringLiteral("Vitesse sous 6.8 v, en sec/60°"));
}

TEST(ComparDrawing, EmptyBasketAndMissingServos)
{
    FakeReader reader;
    const ComparDrawing empty = comparDrawing(Basket{}, 1, reader);
    EXPECT_TRUE(reader.reads.isEmpty());
    for (ChartKind kind : kCharts) {
        EXPECT_FALSE(empty.chart(kind).title.has_value());
        EXPECT_EQ(empty.chart(kind).bottomMax, 0);
        EXPECT_EQ(empty.chart(kind).leftMax, 0);
    }
    EXPECT_EQ(empty.inLegend, (std::array<bool, kSeriesCount>{}));

    // A deleted servo keeps its slot: a shown legend entry without a title, no points, zero tables.
    reader.add(2, QStringLiteral("B"), 1000);
    const ComparDrawing missing = comparDrawing(basketOf({99, 2}), 1, reader);
    EXPECT_TRUE(missing.inLegend[0]);
    EXPECT_TRUE(missing.legendTitles[0].isEmpty());
    EXPECT_TRUE(missing.chart(ChartKind::Vitesse).points[0].isEmpty());
    EXPECT_EQ(missing.tables.Limite_Couple[0], 0.0f);
    EXPECT_EQ(missing.chart(ChartKind::Vitesse).points[1].size(), 20);
    EXPECT_EQ(missing.legendTitles[1], QStringLiteral("B - 4.8 v")); // this test runs in the C locale
    EXPECT_EQ(missing.voltageNote, QString()); // the missing servo has no voltage to compare
}

TEST(ComparDrawing, VoltageNoteWhenTheShownVoltagesDiffer)
{
    test::LocaleScope french(test::french());
    EXPECT_EQ(voltageNote({4.8, 6.0, 4.8}), QStringLiteral("Tensions différentes : 4,8 à 6,0 v"));
    EXPECT_EQ(voltageNote({4.8, 4.8}), QString());
    EXPECT_EQ(voltageNote({4.8, 4.81}), QString()); // equal as shown
    EXPECT_EQ(voltageNote({4.8, 0, 4.8}), QString()); // a servo without the set says nothing
    EXPECT_EQ(voltageNote({}), QString());
    EXPECT_EQ(voltageText(QVariant(7.4)), QStringLiteral("7,4 v"));
    EXPECT_EQ(voltageText(QVariant()), QString());
}
