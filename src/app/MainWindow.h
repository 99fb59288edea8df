// The main window `TMainForm`: the four pages, the mode of the run, the start-up sequence, page
// changes, the Escape key and closing. Feature folders fill the pages; this class places them
// and calls them in the specified order.
#pragma once

#include "app/AboutPage.h"
#include "common/UserSettings.h"
#include "data/DataModule.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTableWidget>

#include <optional>

namespace kestrova {

class AdvisorLauncher;
class ActionBar;
class QuickSearchBox;
class LinkLabel;
class ComparisonBasket;
class DataOutActions;
class FilterBar;
class GrowingPage;
class ServoListView;
class SheetPage;
class ToolsPage;
class UpdatePage;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // arguments as QCoreApplication::arguments() gives them; folder is the working folder.
    explicit MainWindow(const QStringList& arguments, const QString& folder = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    bool isUpdateMode() const;
    DataModule& data() { return m_data; }

    // The start-up sequence, run once when the window is first shown. Throws on database errors.
    void FormShow();
    void PageControlChange();
    void DBgrdDataEnter();
    void Aligne_Colonnes_Filtre();
    // On a screen too small even for the scaled window (its contents shown at hostScale): the
    // window takes the screen's available size and its pages scroll. On a screen whose available
    // area holds the design size and the frame: the design size becomes the smallest, and the
    // window may grow and be maximised.
    void fitToScreen(double hostScale = 1.0);
    // Before the first show: the decorations of a window that may grow on this screen (its
    // maximise button), so that fitToScreen needs no new native window once it is shown.
    void decorateForScreen(double hostScale = 1.0);
    // The user's settings this window reads and writes; none (the default) leaves the specified
    // start alone and writes nothing.
    // The file dialogs and the bench import keep their folders and mapping there too.
    void useSettings(UserSettings* settings);
    // After the start-up and the fit to the screen: what the user changed last time. The window's
    // place only when placeWindow (not when a host window shows it scaled).
    void applySettings(bool placeWindow);
    // The refresh of everything page 0 shows for the current servo.
    void MEFAffichage();

    // Controls, named as their objectName; all made with the window, none is ever null.
    QTabWidget& PageControl() { return *m_PageControl; }
    QLabel& StaticText1() { return *m_StaticText1; }
    QComboBox& DBComboBox1() { return *m_DBComboBox1; }
    QTableWidget& JvDBgrdFilter() { return *m_JvDBgrdFilter; }
    ServoListView& JvDBgrdData() { return *m_JvDBgrdData; }
    LinkLabel& MAJversion() { return *m_MAJversion; }
    ActionBar& BarreActions() { return *m_BarreActions; }
    QuickSearchBox& RechercheRapide() { return *m_RechercheRapide; }
    // The pages of update mode: made with the window in update mode; in consultation mode, whose
    // tabs never show them, when first asked for.
    ToolsPage& toolsPage();
    UpdatePage& updatePage();
    // The "A propos de..." page: made when its tab is first chosen (or when asked for), with what
    // the start-up read for it.
    AboutPage& aboutPage();
    SheetPage& sheetPage() { return *m_sheetPage; }
    ComparisonBasket& Panier() { return *m_Panier; }
    FilterBar& filters() { return *m_filters; }
    AdvisorLauncher& advisor() { return *m_advisor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    // The scrolled holder of the pages at their design size, the tabs and the status text.
    void buildFrame();
    void buildServoList();
    void buildPageZero();
    void buildOtherPages();
    void buildUpdatePage();
    void buildToolsPage();
    void allowGrowing();
    bool mayGrow(double hostScale) const;
    Qt::WindowFlags growingWindowFlags() const;
    // Puts the window's frame, title bar included, at the top left of the available area.
    void placeFrame();
    // The filter row over the list's columns, and the list under the filter row's.
    void followListColumns();
    void followFilterRow();
    // The database file to open: the working folder's, converted first when it is an Access file
    // (in place in update mode, after asking; into the user's cache in consultation mode).
    QString databaseToOpen(bool update);
    void fillManufacturerBox();
    void writeVersionLine();
    bool confirmPendingEdits();
    void FormClose();
    void saveSettings();

    // Controls (named as their objectName).
    QTabWidget* m_PageControl = nullptr;
    QWidget* m_FichesServos = nullptr;
    QWidget* m_TabSheet3 = nullptr;
    QWidget* m_TabSheet4 = nullptr;
    QWidget* m_AProposDe = nullptr;
    QLabel* m_StaticText1 = nullptr;
    QComboBox* m_DBComboBox1 = nullptr;
    QTableWidget* m_JvDBgrdFilter = nullptr;
    ServoListView* m_JvDBgrdData = nullptr;
    QLabel* m_StaticText3 = nullptr;
    LinkLabel* m_MAJversion = nullptr;
    ActionBar* m_BarreActions = nullptr;
    QuickSearchBox* m_RechercheRapide = nullptr;
    ToolsPage* m_toolsPage = nullptr;
    AboutPage* m_aboutPage = nullptr;
    UpdatePage* m_updatePage = nullptr;
    SheetPage* m_sheetPage = nullptr;
    ComparisonBasket* m_Panier = nullptr;
    FilterBar* m_filters = nullptr;
    AdvisorLauncher* m_advisor = nullptr;
    DataOutActions* m_dataOut = nullptr;

    QStringList m_arguments;
    QString m_folder;
    DataModule m_data;
    bool m_started = false;
    QWidget* m_pages = nullptr; // the pages' holder inside the scrolled area
    GrowingPage* m_growingPage = nullptr;
    UserSettings* m_settings = nullptr;
    // The calculator's kept inputs while the tools page is not made: given to it when it is,
    // written back as they were read when it never was.
    std::optional<UserSettings::ControlValues> m_calculatorValues;
    // The About page's texts, read at start-up for it (step 9).
    SideTexts m_sideTexts;
};

} // namespace kestrova
