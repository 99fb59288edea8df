// The "Outils" page: the control-surface torque calculator, recomputed on every change of an input.
#pragma once

#include "torque/TorqueCalculator.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kestrova {

class CalculatorSpinBox;

class ToolsPage : public QWidget {
    Q_OBJECT
public:
    explicit ToolsPage(QWidget* parent = nullptr);
    ~ToolsPage() override;

    // The word-wrapped comment at the top right of the calculator.
    void setCommentText(const QString& text);
    // Places a control under the calculator, at the left.
    void addBelowCalculator(QWidget* control);
    // The inputs as the calculation reads them.
    TorqueInputs inputs() const;
    // Takes the inputs of another calculator (its spin box values and list texts, selecting the
    // entry a text names), then recomputes.
    void copyInputsFrom(const ToolsPage& other);
    // The input controls (the spin boxes, then the two lists), as kept between runs.
    QList<QWidget*> inputControls() const;

public slots:
    void Calcul();

signals:
    // After every calculation.
    void calculated();

private:
    CalculatorSpinBox* Charge;
    CalculatorSpinBox* CordeAile;
    CalculatorSpinBox* LongueurGouverne;
    CalculatorSpinBox* ProfondeurGouverne;
    CalculatorSpinBox* GuignolServo;
    CalculatorSpinBox* GuignolGouverne;
    CalculatorSpinBox* BraquageGouverne;
    QComboBox* TypeModele;
    QComboBox* Utilisation;
    QLabel* Comments;
    QLabel *Vit1, *Vit2, *Vit3, *Vit4;
    QLineEdit* CmGouverneRKV;
    QLineEdit* CmGouverneTZ;
    QLineEdit *Couple1TZ, *Couple2TZ, *Couple3TZ, *Couple4TZ;
    QLineEdit *Couple1RKV, *Couple2RKV, *Couple3RKV, *Couple4RKV;
    QLineEdit *Couple1Braquage, *Couple2Braquage, *Couple3Braquage, *Couple4Braquage;

    std::array<QLabel*, 4> speedLabels() const { return {Vit1, Vit2, Vit3, Vit4}; }
    std::array<QLineEdit*, 4> tzBoxes() const { return {Couple1TZ, Couple2TZ, Couple3TZ, Couple4TZ}; }
    std::array<QLineEdit*, 4> rkvBoxes() const { return {Couple1RKV, Couple2RKV, Couple3RKV, Couple4RKV}; }
    std::array<QLineEdit*, 4> deflectionBoxes() const
    {
        return {Couple1Braquage, Couple2Braquage, Couple3Braquage, Couple4Braquage};
    }
    std::array<CalculatorSpinBox*, 7> spinBoxes() const
    {
        return {
            Charge, CordeAile, LongueurGouverne, ProfondeurGouverne, GuignolServo, GuignolGouverne, BraquageGouverne};
    }
};

} // namespace kestrova
