// The page "Création / Mise à jour": the servo navigator, the servo's description and test
// results, the three measurement groups with their point grids and navigators, and the
// browsing / editing states that enable them.
#pragma once

#include "update/Navigator.h"

#include <QObject>

#include <array>

class QGroupBox;
class QLabel;
class QTabWidget;

namespace kestrova {

class DataModule;
class Dataset;
class FitQualityBar;
class PointGrid;
class PolynomesMenu;

class UpdatePage : public QObject {
    Q_OBJECT
public:
    // Creates every control of the page inside page (the tab page `TabSheet3`).
    UpdatePage(QWidget* page, DataModule& data);

    // Start-up step 2: only first, prior, next, last, insert and edit on the servo navigator.
    void showBrowsingButtons();
    // Start-up step 6: "Servo N sur M" into Label1 (written nowhere else).
    void writeLabel1();

    // After the servo navigator has carried out a button's action.
    void DBNavigator1Click(Navigator::Button button);
    // After point navigator n (1..3) has carried out a button's action.
    void DBNavigatorV1Click(Navigator::Button button) { pointNavigatorClick(1, button); }
    void DBNavigatorV2Click(Navigator::Button button) { pointNavigatorClick(2, button); }
    void DBNavigatorV3Click(Navigator::Button button) { pointNavigatorClick(3, button); }
    // Double click on the servo list: the update page in update mode; the filter caption is
    // hidden in both modes.
    void DBgrdDataDblClick(bool updateMode, QTabWidget* pageControl, QWidget* filterCaption);

    // Writes the text still being typed in a control of the page into its field (before saving
    // the servo from outside the page, e.g. on closing); a text of the wrong kind throws.
    void commitPendingInput();

    QWidget* page() const { return m_page; }
    Navigator* DBNavigator1;
    QLabel* Label118;
    QLabel* Label1;
    QGroupBox* GroupDescriptif;
    QGroupBox* GroupBox1;
    QGroupBox* GroupTests;
    QGroupBox* GroupV1;
    QGroupBox* GroupV2;
    QGroupBox* GroupV3;
    PointGrid* DBCtrlGridV1;
    PointGrid* DBCtrlGridV2;
    PointGrid* DBCtrlGridV3;
    Navigator* DBNavigatorV1;
    Navigator* DBNavigatorV2;
    Navigator* DBNavigatorV3;
    QLabel* EnregV1;
    QLabel* EnregV2;
    QLabel* EnregV3;
    PolynomesMenu* PolynomesMenu1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDescription();
    void buildTests();
    QGroupBox* buildMeasurementGroup(int n, int left);
    void pointNavigatorClick(int n, Navigator::Button button);
    void setEditingState(bool editing);
    void writePosition();
    void writeCounts();
    void updatePointAccess();
    void beforeNavigatorAction(Navigator::Button button);

    QWidget* m_page;
    DataModule& m_data;
    Dataset& m_servo;
    std::array<QLabel*, 3> m_pointHints{};
    FitQualityBar* m_quality = nullptr;
    bool m_editing = false;
};

} // namespace kestrova
