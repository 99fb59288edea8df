/*
 * Reads a set of input controls into two maps, numbers and texts, keyed by object name, and writes
 * such maps back. Both functions find a control's value by that name alone, so each control needs
 * a name of its own that stays the same between runs. A value that is absent or does not fit
 * leaves its control as it was.
 */
#include "torque/ControlValues.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <cmath>

namespace kestrova {

UserSettings::ControlValues controlValuesOf(const QList<QWidget*>& controls)
{
    UserSettings::ControlValues values;
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        if (const auto* whole = qobject_cast<QSpinBox*>(control))
            values.numbers.insert(name, whole->value());
        else if (const auto* decimal = qobject_cast<QDoubleSpinBox*>(control))
            values.numbers.insert(name, decimal->value());
        else if (const auto* list = qobject_cast<QComboBox*>(control); list && list->isEditable())
            values.texts.insert(name, list->currentText());
        else if (list)
            values.numbers.insert(name, list->currentIndex());
    }
    return values;
}

void applyControlValues(const QList<QWidget*>& controls, const UserSettings::ControlValues& values)
{
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        if (auto* list = qobject_cast<QComboBox*>(control); list && list->isEditable()) {
            const auto text = values.texts.constFind(name);
            if (text == values.texts.cend() || *text == list->currentText())
                continue;
            // The index comes first, -1 when no entry matches, because setting it replaces the
            // edit text.
            list->setCurrentIndex(list->findText(*text, Qt::MatchExactly));
            list->setEditText(*text);
            continue;
        }
        const auto number = values.numbers.constFind(name);
        if (number == values.numbers.cend())
            continue;
        const double value = *number;
        if (auto* whole = qobject_cast<QSpinBox*>(control)) {
            // NaN fails these tests, and the range is checked before the conversion to int, which
            // is undefined for a number too large.
            if (value == std::floor(value) && value >= whole->minimum() && value <= whole->maximum())
                whole->setValue(int(value));
        } else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(control)) {
            if (value >= decimal->minimum() && value <= decimal->maximum())
                decimal->setValue(value);
        } else if (auto* fixed = qobject_cast<QComboBox*>(control)) {
            // A list stored without a selection gives -1, which is refused here.
            if (value == std::floor(value) && value >= 0 && value < fixed->count())
                fixed->setCurrentIndex(int(value));
        }
    }
}

} // namespace kestrova
