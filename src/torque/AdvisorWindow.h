// The window "Servos adaptés": the torque calculator above, and below it the servos of the list
// that deliver the torque it gives, with their speed and current under that load.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QTableView;

namespace kestrova {

class Dataset;
class SuitableServosModel;
class ToolsPage;
class AdvisorList;
struct AdvisorLimits;

class AdvisorWindow : public QWidget {
    Q_OBJECT
public:
    // servos: the servo list (its visible rows, in its order); addToBasket puts a servo (Id,
    // name) into the comparison basket.
    AdvisorWindow(Dataset& servos, std::function<void(qint64, const QString&)> addToBasket, QWidget* parent = nullptr);
    ~AdvisorWindow() override;

    ToolsPage* calculator;
    QComboBox* MethodeCouple;
    QComboBox* VitesseCouple;
    QDoubleSpinBox* MargeSecurite;
    QDoubleSpinBox* TensionChoisie;
    QLabel* CoupleRequis;
    // Limits (0 shows "—": no limit) and the ranking.
    QDoubleSpinBox* PoidsMax;
    QDoubleSpinBox* LargeurMax;
    QDoubleSpinBox* HauteurMax;
    QDoubleSpinBox* EpaisseurMax;
    QDoubleSpinBox* PrixMax;
    QComboBox* ChoixCommande; // "Toutes", "Analogique", "Numérique"
    QComboBox* ChoixHV; // "Tous", "HV seulement", "Sans HV"
    QComboBox* Classement;
    QLabel* BilanServos;
    QTableView* ListeServosAdaptes;

    const SuitableServosModel& model() const { return *m_model; }

public slots:
    // Computes the list again from the calculator, the choices and the servo list.
    void recompute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape closes the window when nothing in it is open.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Double-click: the servo becomes the current row of the servo list.
    void makeCurrent(int row);
    // Enter: the servo goes into the comparison basket.
    void addToBasket(int row);
    const AdvisorList& listServos();
    AdvisorLimits limits() const;
    // The table's order follows the ranking chosen.
    void showRanking();
    // Every input recomputes the list; the list's changes reach a shown window.
    void connectInputs();

    Dataset& m_servos;
    std::function<void(qint64, const QString&)> m_addToBasket;
    SuitableServosModel* m_model;
    std::unique_ptr<AdvisorList> m_cache;
    int m_cacheGeneration = -1;
};

} // namespace kestrova
