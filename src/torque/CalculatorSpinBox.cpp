#include "torque/CalculatorSpinBox.h"

#include "torque/TorqueCalculator.h"

#include <QLineEdit>

namespace kestrova {

CalculatorSpinBox::CalculatorSpinBox(const Range& range, QWidget* parent) : QSpinBox(parent)
{
    setRange(range.minimum, range.maximum);
    setSingleStep(range.step);
    setValue(range.start);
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
    showMark();
    emit editTextChanged(m_reported);
}

void CalculatorSpinBox::showMark()
{
    const bool marked = !isWholeNumberText(text());
    if (marked != m_marked) {
        m_marked = marked;
        // The computation goes on with the smallest value; the mark says so.
        // Through the palette, so the box keeps its style's arrows.
        QPalette look;
        if (marked) {
            look = palette();
            look.setColor(QPalette::Base, QColor(0xFF, 0xD6, 0xD6));
            look.setColor(QPalette::Text, QColor(0xA0, 0x00, 0x00));
        }
        setPalette(look);
    }
    setToolTip(marked ? QStringLiteral("« %1 » n'est pas un nombre entier : le calcul prend la plus petite valeur, %2.")
                            .arg(text())
                            .arg(minimum())
                      : QString());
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
