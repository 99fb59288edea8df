// Texts of the servo sheet: pure string building over the current servo row.
#include "sheet/SheetTexts.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"
#include "data/ServoClaims.h"
#include "sheet/PowerCurves.h"

namespace kestrova {

// Builds the strings of the servo sheet and the status line from the current row or from one
// measurement set, without touching a widget. ServoSheet::fill and fillDescription put them into
// labels and memos, and SheetPage::Afficher_Servo uses the status text. Plain figures need no
// function of their own: sheetValues pairs each label with the field that fill copies into it.
QString nomServoText(const Dataset& servos)
{
    return servos.editText(QStringLiteral("Fabriquant")) + QStringLiteral("  -  ")
        + servos.editText(QStringLiteral("Servo")) + QStringLiteral("      ") + QString::number(servos.recNo()) + u'/'
        + QString::number(servos.recordCount());
}

QString geometrieText(const Dataset& servos)
{
    return servos.editText(QStringLiteral("Poids")) + QStringLiteral(" gr,  ")
        + servos.editText(QStringLiteral("Hauteur")) + QStringLiteral(" x ")
        + servos.editText(QStringLiteral("Largeur")) + QStringLiteral(" x ")
        + servos.editText(QStringLiteral("Epaisseur")) + QStringLiteral(" mm,  pignons ")
        + servos.editText(QStringLiteral("Pignons")) + QStringLiteral(",  ") + servos.editText(QStringLiteral("Rlts"))
        + QStringLiteral(" roulements.");
}

// Each optional part brings its own leading comma, and the last one closes the sentence either
// way: with only HV set, the command is followed by ",  High-Voltage.".
QString geometrie1Text(const Dataset& servos)
{
    QString text = servos.editText(QStringLiteral("Commande"));
    if (servos.flag(QStringLiteral("HV")))
        text += QStringLiteral(",  High-Voltage");
    if (servos.flag(QStringLiteral("BoitierMetal")))
        text += QStringLiteral(",  boîtier métallique");
    text += servos.flag(QStringLiteral("Plat")) ? QStringLiteral(",  montage à plat possible.") : QStringLiteral(".");
    return text;
}

// One decimal with a space on each side: 6 gives " 6.0 ".
QString voltageCellText(double volts)
{
    return formatPrintf(QStringLiteral(" %1.1f "), {volts});
}

QString prixText(const Dataset& servos)
{
    return QStringLiteral("Prix indicatif: ") + servos.editText(QStringLiteral("Prix")) + QStringLiteral(" €.");
}

// An empty filter name leaves the text starting with the colon, as in ": 12 servos trouvés.".
QString statusText(const QString& filterName, int recordCount)
{
    return filterName + formatPrintf(QStringLiteral(": %d servos trouvés."), {recordCount});
}

// Each label must be a name that ServoSheet::buildFigures registers, because fill uses the
// looked-up pointer directly. Field names are read as UTF-8, which "Flèche" needs. The voltage
// cells are absent since fill formats them itself.
const QList<SheetValue>& sheetValues()
{
    static const QList<SheetValue> values = {
        {"Couple5", "Couple1"},
        {"vitesse5", "Vitesse1"},
        {"Position5", "Position1"},
        {"conso5", "Conso1"},
        {"consoM5", "ConsoMax1"},
        {"neutre56", "Neutre"},
        {"fleche56", "Flèche"},
        {"MoyTest1", "Test1"},
        {"MoyTest2", "Test2"},
        {"Couple6", "Couple2"},
        {"vitesse6", "Vitesse2"},
        {"Position6", "Position2"},
        {"conso6", "Conso2"},
        {"consoM6", "ConsoMax2"},
        {"Label91", "Couple3"},
        {"Label80", "Vitesse3"},
        {"Label93", "Position3"},
        {"Label90", "Conso3"},
        {"Label92", "ConsoMax3"},
    };
    return values;
}

QString claimTorqueText(const Dataset& servos)
{
    return QStringLiteral("Couple / annoncé : ") + verdictText(servoVerdicts(servos).torque);
}

QString claimSpeedText(const Dataset& servos)
{
    return QStringLiteral("Vitesse / annoncée : ") + verdictText(servoVerdicts(servos).speed);
}

namespace {

// Has three outcomes: an empty string when the set defines no curves, the voltage with a dash when
// there are curves but no peak, and otherwise the peak with the torque at which it occurs. A 6
// volt set without a peak gives "6.0 v : —".
QString peakText(const SetFigures& set, bool power)
{
    const PowerCurves curves(set);
    if (!curves.isDefined())
        return QString();
    const auto peak = power ? curves.peakPower() : curves.peakEfficiency();
    const QString volts = formatPrintf(QStringLiteral("%1.1f v : "), {set.V});
    if (!peak)
        return volts + QStringLiteral("—");
    return volts + formatPattern(peak->value, power ? QStringLiteral("0.00 W") : QStringLiteral("0 %"))
        + QStringLiteral(" à ") + formatPattern(peak->torqueGcm, QStringLiteral("# ##0"));
}

} // namespace

QString peakPowerText(const SetFigures& set)
{
    return peakText(set, true);
}

QString peakEfficiencyText(const SetFigures& set)
{
    return peakText(set, false);
}

// A text of exactly kMemoPreviewLength units is returned whole. A longer one is cut there and then
// gains the notice, so the result can exceed that length.
QString memoPreview(const QString& memo)
{
    if (memo.size() <= kMemoPreviewLength)
        return memo;
    qsizetype cut = kMemoPreviewLength;
    // The length counts UTF-16 units. If the last one kept is the first half of a surrogate pair,
    // its second half would be cut off, so the whole character goes and the preview is one unit
    // shorter.
    if (memo.at(cut - 1).isHighSurrogate())
        --cut;
    return memo.left(cut) + QStringLiteral(" […]\n(suite du texte non affichée ici)");
}

} // namespace kestrova
