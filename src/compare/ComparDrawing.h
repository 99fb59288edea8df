// What the comparison mode shows for the basket: per chart its title, axis maxima and the points
// of one series per basket slot, the legend titles, the panel columns and the curve tables.
#pragma once

#include "compare/Basket.h"
#include "compare/PanelColumn.h"
#include "sheet/CloseUpDrawing.h"
#include "sheet/CurveSampling.h"
#include "sheet/CurveTables.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

namespace kestrova {

class DataModule;

// One basket servo as the comparison reads it: its curves and its panel column.
struct ComparedServo {
    ServoFigures figures;
    PanelColumn column;
};

// Reads one servo by its Id for measurement set n (1..3); an Id without a row reads as an
// unnamed servo without figures.
class ComparReader {
public:
    virtual ~ComparReader() = default;
    // The servos about to be read, in one go where the database allows it.
    virtual void readAhead(const QList<ServoId>& /*ids*/) { }
    virtual ComparedServo read(ServoId id, int set) = 0;
};

// The reader over the data module's comparison query (one bound query per servo).
class DataModuleComparReader : public ComparReader {
public:
    explicit DataModuleComparReader(DataModule& data) : m_data(data) { }
    void readAhead(const QList<ServoId>& ids) override;
    ComparedServo read(ServoId id, int set) override;

private:
    DataModule& m_data;
};

struct ComparChart {
    // Set by every slot (the last one wins); an empty basket leaves the title as it was.
    std::optional<QString> title;
    double bottomMax = 0;
    double leftMax = 0;
    std::array<QList<QPointF>, kSeriesCount> points; // series k-1 is slot k
};

struct ComparDrawing {
    std::array<ComparChart, kChartCount> charts; // indexed by ChartKind
    int count = 0; // slots drawn: 1..count
    // Legend titles (the whole name, then " - " and the set's voltage when it has one, "Alpha - 4,8 v")
    // and legend membership of series 0..9.
    std::array<QString, kSeriesCount> legendTitles;
    std::array<bool, kSeriesCount> inLegend{};
    // Set when the drawn servos' voltages differ: the note beside the chart titles.
    QString voltageNote;
    // The measurement set drawn in series 0..count-1 (power and efficiency come from it).
    std::array<SetFigures, kSeriesCount> sets{};
    // Columns 1..count of the panel; the others stay empty.
    std::array<PanelColumn, kSeriesCount> columns;
    CurveTables tables;

    const ComparChart& chart(ChartKind kind) const { return charts[int(kind)]; }
};

// "Tensions différentes : 4,8 à 6,0 v" when the voltages (those above 0) differ, else empty.
QString voltageNote(const QList<double>& volts);

// The comparison of the basket's slots 1..Nb_Panier at measurement set n (1..3), reading each
// servo once, in slot order. The sampling step of slot k comes from the largest torque of slots
// 1..k, so an earlier, weaker servo is sampled more finely than the final axis would give.
ComparDrawing comparDrawing(const Basket& basket, int set, ComparReader& reader);

} // namespace kestrova
