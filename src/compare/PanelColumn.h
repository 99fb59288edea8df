// The twelve texts of one column of the comparison panel, read from the comparison query's
// current row for the chosen measurement set.
#pragma once

#include <QString>
#include <QVariant>

namespace kestrova {

class Dataset;

struct PanelColumn {
    QString Servo; // first nine characters of the name
    QString Couple; // the five figures of the chosen set, as display texts
    QString Vitesse;
    QString Position;
    QString Conso;
    QString ConsoMax;
    QString Fleche; // deflection and neutral accuracy, as display texts
    QString Neutre;
    QString Poids; // " %2.1f "
    QString Prix; // " %2.2f "
    QString Test1; // " %2.1f "
    QString Test2; // " %2.1f "
    QString Alimentation; // the chosen set's voltage, "4,8 v"; empty when the set has none
    QString name; // the whole name, for the column's tooltip
    QString CoupleAnnonce; // the measures against the maker's claims, "annoncé ... : 96 %" or "non lu"
    QString VitesseAnnoncee;
    QString CouplePourcent; // the same percentages alone, "96" or "non lu"
    QString VitessePourcent;

    bool operator==(const PanelColumn&) const = default;

    // Reads the current row of the servo dataset for set n (1..3). Without a row the texts are
    // empty and the four formatted figures show 0.
    static PanelColumn read(const Dataset& servo, int set);
};

// A set's supply voltage as the comparison shows it: "4,8 v" (one decimal, the locale's
// separator); empty for a null, zero or negative voltage.
QString voltageText(const QVariant& volts);

// The name as the panel shows it: its first nine characters.
QString panelName(const QString& servo);

} // namespace kestrova
