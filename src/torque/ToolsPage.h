// The "Outils" page: the control-surface torque calculator, recomputed on every change of an input.
#pragma once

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

public slots:
    void Calcul();

private:
    CalculatorSpinBox* Charge;
    CalculatorSpinBox* CordeAile;
    CalculatorSpinBox* LongueurGouverne;
    CalculatorSpinBox* ProfondeurGouverne;
    CalculatorSpinBox* GuignolServo;
    CalculatorSpinBox* GuignolGouverne;
    QComboBox* TypeModele;
    QComboBox* Utilisation;
    QLabel* Comments;
    QLabel *Vit1, *Vit2, *Vit3, *Vit4;
    QLineEdit* CmGouverneRKV;
    QLineEdit* CmGouverneTZ;
    QLineEdit *Couple1TZ, *Couple2TZ, *Couple3TZ, *Couple4TZ;
    QLineEdit *Couple1RKV, *Couple2RKV, *Couple3RKV, *Couple4RKV;

    std::array<QLabel*, 4> speedLabels() const { return {Vit1, Vit2, Vit3, Vit4}; }
    std::array<QLineEdit*, 4> tzBoxes() const { return {Couple1TZ, Couple2TZ, Couple3TZ, Couple4TZ}; }
    std::array<QLineEdit*, 4> rkvBoxes() const { return {Couple1RKV, Couple2RKV, Couple3RKV, Couple4RKV}; }
};

} // namespace kestrova
