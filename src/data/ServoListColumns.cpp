/*
 * Builds the servo list's columns: twenty read from fields, then two computed from a cache of
 * claim percentages. servoListFieldsFirst() derives its names from the same columns, so a field
 * column added to the list is named there too.
 */
#include "data/ServoListColumns.h"

#include "data/ServoClaims.h"

#include <memory>

namespace kestrova {

namespace {

GridColumn claimColumn(
    const QString& title, const std::shared_ptr<ClaimPercentages>& claims, ClaimPercentages::Which which)
{
    GridColumn column{title, {}, 110};
    // The lambda holds its own shared pointer, so the cache lives as long as a copy of either
    // column.
    column.computed = [claims, which](const Dataset& list, const RowView& row) { return claims->of(list, row, which); };
    column.nullText = QStringLiteral("non lu");
    return column;
}

} // namespace

QList<GridColumn> servoListColumns()
{
    // The two claim columns share one cache of the servos' percentages.
    const auto claims = std::make_shared<ClaimPercentages>();
    // Positions count: "Commercialise" is at index 18 and the first claim column at 20, the values
    // of kUpdateOnlyColumn and kClaimColumns; moving a column means changing them.
    return {
        {"Fabriquant", "Fabricant", 90},
        {"Servo", {}, 130},
        {"Prix", {}, 45},
        {"Poids", {}, 35},
        {"Largeur", "Larg.", 35},
        {"Hauteur", "Haut.", 35},
        {"Epaisseur", "Epais.", 35},
        {"Couple1", "Cple sous 5v", 64},
        {"Couple2", "Cple sous 6v", 64},
        {"Couple3", "Cple sous 8v", 64},
        {"Test1", QStringLiteral("Test 1°"), 42, Qt::AlignCenter},
        {"Test2", QStringLiteral("Test 2°"), 42},
        {"Plat", {}, 64},
        {"BoitierMetal", QStringLiteral("Boitier métal"), 64},
        {"Pignons", {}, 120},
        {"Rlts", {}, 25},
        {"Commande", {}, 65},
        {"HV", {}, 35},
        {"Commercialise", QStringLiteral("Commercialisé"), 72},
        {"Voir", {}, 35},
        claimColumn(QStringLiteral("Couple / annoncé %"), claims, ClaimPercentages::Torque),
        claimColumn(QStringLiteral("Vitesse / annoncée %"), claims, ClaimPercentages::Speed),
    };
}

QStringList servoListFieldsFirst()
{
    QStringList fields{QStringLiteral("Id")};
    for (const GridColumn& column : servoListColumns()) {
        // Computed columns have no field to name; their figures are added at the end.
        if (!column.computed)
            fields.append(column.field);
    }
    return fields + claimFigureFields();
}

} // namespace kestrova
