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

// The rounded percentages of the rows of one servo list, each a qint64 or null when the claim is
// not read. A servo's values are kept while its text and figures stay as they were.
class ClaimPercentages {
public:
    enum Which { Torque = 0, Speed = 1 };
    QVariant of(const Dataset& list, const RowView& row, Which which);

private:
    struct Entry {
        QString inputs;
        std::array<QVariant, 2> values;
    };
    QHash<qint64, Entry> m_cache;
};

} // namespace kestrova
