/*
 * Gathers the small rules for writing into a dataset. writeTyped builds on the two helpers before
 * it: startEditing opens the row, and writeOrShowAgain restores the display on an error before
 * passing it on.
 */
#include "data/RecordEditing.h"

#include "data/Dataset.h"

namespace kestrova {

void startEditing(Dataset& dataset)
{
    if (dataset.isEditing())
        return;
    if (dataset.isEmpty())
        dataset.append();
    else
        dataset.edit();
}

void writeOrShowAgain(const std::function<void()>& write, const std::function<void()>& show)
{
    try {
        write();
    } catch (...) {
        show();
        throw;
    }
}

void writeTyped(Dataset& dataset, const QString& field, const QString& text, const std::function<void()>& show)
{
    writeOrShowAgain(
        [&] {
            // Inside the guarded part, so a refusal to open the row also shows the field again.
            startEditing(dataset);
            dataset.setText(field, text);
        },
        show);
}

PointAccess pointAccess(const Dataset& servo, bool editing, int set)
{
    PointAccess access;
    if (editing && servo.value(QStringLiteral("Id")).isNull())
        access.hint = QStringLiteral("Validez d'abord le servo pour saisir ses mesures.");
    else if (editing && servo.value(QStringLiteral("V%1").arg(set)).isNull())
        access.hint = QStringLiteral("Saisissez la tension v pour saisir les mesures.");
    // When not editing, points are closed with an empty hint.
    access.open = editing && access.hint.isEmpty();
    return access;
}

QString servoPositionText(const Dataset& servo)
{
    return QStringLiteral("Servo %1 sur %2").arg(servo.recNo()).arg(servo.recordCount());
}

QString memoTextToStore(const QString& typed, const QString& stored)
{
    // A typed text that already holds a CR is left alone, since replacing its LF would turn CR LF
    // into CR CR LF.
    if (!stored.contains(QLatin1String("\r\n")) || typed.contains(u'\r'))
        return typed;
    QString text = typed;
    return text.replace(u'\n', QLatin1String("\r\n"));
}

} // namespace kestrova
