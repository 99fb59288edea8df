// Page 0's servo display: the photo, the characteristics sheet, the chart options, the legend
// and the three performance charts, with the one refresh MEFAffichage that redraws them all
// for the current servo of the list.
#pragma once

#include "common/UserSettings.h"
#include "sheet/ChartSet.h"
#include "sheet/PhotoArchive.h"
#include "sheet/PhotoCache.h"
#include "sheet/ServoSheet.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;

namespace kestrova {

class DataModule;
class RadioGroup;

// What the page needs from the main window.
struct SheetHost {
    std::function<bool()> isPageActive; // page 0 is the active page
    std::function<void()> focusServoList; // gives the servo list JvDBgrdData the focus
    std::function<QString()> Nom_Filtre; // the name of the filter selected last
    QLabel* StaticText1 = nullptr; // status text over the tabs
};

class SheetPage : public QObject {
    Q_OBJECT
public:
    // Creates every control of the servo display on page 0, at page-0 coordinates.
    SheetPage(QWidget* page, DataModule& data, SheetHost host);

    // Start-up: opens "Photos.zip" of the folder for the whole run, or says it is missing.
    void openPhotoArchive(const QString& folder);
    bool hasPhotoArchive() const { return m_archive.isOpen(); }

    // The refresh of everything page 0 shows for the current servo. A picture that cannot be
    // read raises FileError, leaving the sheet and charts as they were.
    void MEFAffichage();
    void Afficher_Servo();
    void Charger_graphiques();
    // A chart option changed: shows "Cpl max" with "Ech. fixes", then refreshes.
    void ClickParam();
    // The options of "Options graphiques" that are kept between runs; setting them refreshes.
    UserSettings::ChartOptions chartOptions() const;
    void setChartOptions(const UserSettings::ChartOptions& options);

    ChartSet& charts() { return *m_charts; }
    ServoSheet& sheet() { return m_sheet; }

    // Draws the comparison in comparison mode, called with the curve tables freshly cleared;
    // until it is set, comparison mode shows empty charts.
    std::function<void()> Affiche_ChartCompar;
    // Hidden whenever the close-up is drawn.
    QPointer<QWidget> ComparPanel;

    QLabel* Label19;
    QLabel* Image1;
    QGroupBox* OptionsGraphiques;
    QCheckBox* EchellesFixes;
    QCheckBox* PuissanceRendement; // power and efficiency in place of current and deflection
    QLabel* CoupleLabel;
    QSpinBox* CoupleMax;
    RadioGroup* TypeGraphique;
    RadioGroup* ChoixVoltage;
    RadioGroup* PhotosGroup;

private:
    void buildPhotoArea(QWidget* page);
    void buildOptions(QWidget* page);
    void showPhoto();
    void decodeNeighbours(int choice);

    DataModule& m_data;
    SheetHost m_host;
    PhotoArchive m_archive;
    PhotoCache m_photos; // after the archive: its worker stops before the archive goes
    ServoSheet m_sheet;
    ChartSet* m_charts;
};

} // namespace kestrova
