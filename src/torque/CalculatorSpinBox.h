// Whole-number spin box of the torque calculator: while typing it keeps any text made of digits,
// signs and the decimal separator, even outside its range, and brings it back into range on leaving.
#pragma once

#include <QSpinBox>

namespace kestrova {

class CalculatorSpinBox : public QSpinBox {
    Q_OBJECT
public:
    struct Range {
        int minimum;
        int maximum;
        int step;
        int start;
    };
    explicit CalculatorSpinBox(const Range& range, QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

signals:
    // Every change of the text, typed or from the arrows, once per change.
    void editTextChanged(const QString& text);

public:
    // Marked (red background and a tooltip) while the text is not a whole number.
    bool isMarked() const { return m_marked; }

private:
    void reportText();
    void showMark();

    QString m_reported;
    bool m_marked = false;
};

} // namespace kestrova
