#include "torque/CalculatorSpinBox.h"

#include "torque/TorqueCalculator.h"

#include <QLineEdit>

namespace kestrova {

CalculatorSpinBox::CalculatorSpinBox(int minimum, int maximum, int step, int start, QWidget* parent)
    : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setSingleStep(step);
    setValue(start);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    m_reported = text();
    // Typed texts outside the range reach only the line edit; the arrows and range corrections
    // set the value, which updates the line edit with its signals blocked.
    connect(lineEdit(), &QLineEdit::textChanged, this, &CalculatorSpinBox::reportText);
    connect(this, &QSpinBox::textChanged, this, &CalculatorSpinBox::reportText);
}

void CalculatorSpinBox::reportText()
{
    if (text() == m_reported)
        return;
    m_reported = text();
    emit editTextChanged(m_reported);
}

QValidator::State CalculatorSpinBox::validate(QString& text, int&) const
{
    const QChar decimalPoint = locale().decimalPoint().at(0);
    for (QChar c : text) {
        if (!c.isDigit() && c != u'+' && c != u'-' && c != decimalPoint)
            return QValidator::Invalid;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void CalculatorSpinBox::fixup(QString& text) const
{
    text = QString::number(std::clamp(spinBoxValue(text, minimum()), minimum(), maximum()));
}

} // namespace kestrova
