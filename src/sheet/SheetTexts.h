// The texts of the servo characteristics sheet and of the status line, built from the current
// row of the servo list with the default locale's separators.
#pragma once

#include "sheet/CurveSampling.h"

#include <QList>
#include <QString>

namespace kestrova {

class Dataset;

// Manufacturer, "  -  ", name, six blanks, then "record/count" within the filtered list.
QString nomServoText(const Dataset& servos);
// Weight, dimensions (height x width x thickness), gears and bearings in one sentence.
QString geometrieText(const Dataset& servos);
// Control kind, then the high-voltage, metal-case and flat-mounting remarks.
QString geometrie1Text(const Dataset& servos);
// A supply voltage as shown in the sheet: " %1.1f " (a null voltage reads 0).
QString voltageCellText(double volts);
// "Prix indicatif: " + the price's editing text + " €.".
QString prixText(const Dataset& servos);
// The filter's name and ": %d servos trouvés." with the list's record count.
QString statusText(const QString& filterName, int recordCount);

// The measures against the maker's claims, one line each for torque and speed:
// "Couple / annoncé : annoncé 10,8 kg·cm sous 6 V — mesuré 10,42 kg·cm : 96 %", or "... : non lu".
QString claimTorqueText(const Dataset& servos);
QString claimSpeedText(const Dataset& servos);
// The peaks of a measurement set as page 2 shows them: "4,8 v : 2,57 W à 5 000" and
// "4,8 v : 61 % à 5 000" (torques in g·cm); "—" for a peak that is nowhere defined, empty for a
// set without a voltage or a maximum torque.
QString peakPowerText(const SetFigures& set);
QString peakEfficiencyText(const SetFigures& set);

// What page 0's read-only memo boxes show of a memo: the whole text up to kMemoPreviewLength
// characters, else its beginning and a mark saying that the rest is not shown. A refresh then
// costs the same whatever the memo's length.
inline constexpr int kMemoPreviewLength = 8000;
QString memoPreview(const QString& memo);

// A value label of the sheet and the servo field whose editing text it shows.
struct SheetValue {
    const char* label;
    const char* field;
};
// Every value label filled with a field text, in the order they are written.
const QList<SheetValue>& sheetValues();

} // namespace kestrova
