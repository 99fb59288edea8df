// The maker's claims of a servo record set against its measured sets: for the current row of a
// servo dataset (sheet, comparison) and, cached per servo, for any row of the servo list.
#pragma once

#include "data/MakerClaims.h"

#include <QHash>
#include <QVariant>

#include <array>
#include <optional>

namespace kestrova {

class Dataset;
class RowView;

struct ServoVerdicts {
    std::optional<ClaimVerdict> torque; // "Couple / annoncé %"
    std::optional<ClaimVerdict> speed; // "Vitesse / annoncée %"
};

// The verdicts of the dataset's current row (`Donnees_constructeur`, V n, Couple n, dVitesse n).
ServoVerdicts servoVerdicts(const Dataset& servos);
// The fields of figures the verdicts read: V n, Couple n, dVitesse n of the three sets.
QStringList claimFigureFields();

// The rounded percentages of the rows of one servo list, each a qint64 or null when the claim is
// not read. A servo's values are kept while its text and figures stay as they were: sorting or
// filtering on them reads each row's cells in place and parses a text only when it changed.
class ClaimPercentages {
public:
    enum Which { Torque = 0, Speed = 1 };
    QVariant of(const Dataset& list, const RowView& row, Which which);

private:
    // What a servo's percentages are computed from: the text, then V, Couple, dVitesse of each set.
    struct Inputs {
        QString text;
        std::array<double, 9> figures{};
        bool operator==(const Inputs&) const = default;
    };
    struct Entry {
        Inputs inputs;
        std::array<QVariant, 2> values;
    };
    // The list's columns read, found again when the list's fields change.
    struct Columns {
        QStringList fieldNames;
        int id = -1;
        int text = -1;
        std::array<int, 9> figures{};
    };
    const Columns& columnsOf(const Dataset& list);

    QHash<qint64, Entry> m_cache;
    Columns m_columns;
};

} // namespace kestrova
