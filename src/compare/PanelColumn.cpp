// Display texts and framed figures of a comparison panel column.
#include "compare/PanelColumn.h"

#include "common/NumberFormat.h"
#include "data/Dataset.h"
#include "data/ServoClaims.h"

#include <cmath>

namespace kestrova {
namespace {

// Turns the current row of a servo dataset into the texts of one panel column. PanelColumn::read
// takes most texts straight from the dataset and sends weight, price and test figures through the
// printf patterns here, the voltage through voltageText and the claims through servoVerdicts. It
// keeps no state, so a column depends only on the row and the set number.
QString framed(const Dataset& servo, const QString& field, const char* pattern)
{
    double value = servo.number(field);
    // NaN or infinity would otherwise reach the panel as text; 0 is shown instead.
    if (!std::isfinite(value))
        value = 0;
    return formatPrintf(QString::fromLatin1(pattern), {value});
}

// The rounded percentage as the list shows it, or "non lu".
QString percentFigure(const std::optional<ClaimVerdict>& verdict)
{
    return verdict ? QString::number(verdict->roundedPercent()) : QStringLiteral("non lu");
}

} // namespace

QString voltageText(const QVariant& volts)
{
    const double value = volts.isNull() ? 0 : volts.toDouble();
    // Written as a negated comparison so that NaN is caught as well. Text that is not a number
    // converts to 0 and also gives an empty string.
    if (!(value > 0) || !std::isfinite(value))
        return QString();
    return formatPrintf(QStringLiteral("%1.1f v"), {value});
}

QString panelName(const QString& servo)
{
    int length = 9;
    // Nine characters, not nine UTF-16 units: a character outside the basic plane stays whole.
    for (int i = 0; i < length && i < servo.size(); ++i)
        if (servo.at(i).isHighSurrogate())
            ++length;
    return servo.left(length);
}

PanelColumn PanelColumn::read(const Dataset& servo, int set)
{
    // The set number completes the field names: set 2 reads Couple2, Vitesse2 and V2. Fields
    // without it are the same for every set.
    const QString n = QString::number(set);
    PanelColumn column;
    column.Servo = panelName(servo.text(QStringLiteral("Servo")));
    column.Couple = servo.text(QStringLiteral("Couple") + n);
    column.Vitesse = servo.text(QStringLiteral("Vitesse") + n);
    column.Position = servo.text(QStringLiteral("Position") + n);
    column.Conso = servo.text(QStringLiteral("Conso") + n);
    column.ConsoMax = servo.text(QStringLiteral("ConsoMax") + n);
    column.Fleche = servo.text(QStringLiteral("Flèche"));
    column.Neutre = servo.text(QStringLiteral("Neutre"));
    column.Poids = framed(servo, QStringLiteral("Poids"), " %2.1f ");
    column.Prix = framed(servo, QStringLiteral("Prix"), " %2.2f ");
    column.Test1 = framed(servo, QStringLiteral("Test1"), " %2.1f ");
    column.Test2 = framed(servo, QStringLiteral("Test2"), " %2.1f ");
    column.Alimentation = voltageText(servo.value(QStringLiteral("V") + n));
    column.name = servo.text(QStringLiteral("Servo"));
    // Without a row the four claim texts stay empty, which differs from "non lu", shown when a row
    // exists but has no verdict.
    if (!servo.isEmpty()) {
        const ServoVerdicts verdicts = servoVerdicts(servo);
        column.CoupleAnnonce = verdictText(verdicts.torque);
        column.VitesseAnnoncee = verdictText(verdicts.speed);
        column.CouplePourcent = percentFigure(verdicts.torque);
        column.VitessePourcent = percentFigure(verdicts.speed);
    }
    return column;
}

} // namespace kestrova
