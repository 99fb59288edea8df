#include "app/MainWindow.h"

#include "app/AboutPage.h"
#include "app/ActionBar.h"
#include "app/Application.h"
#include "app/GrowingPage.h"
#include "app/Launches.h"
#include "app/LinkLabel.h"
#include "app/ScreenFit.h"
#include "app/ServoListView.h"
#include "app/VersionText.h"
#include "common/Errors.h"
#include "common/Messages.h"
#include "common/ProgramMode.h"
#include "common/UserSettings.h"
#include "compare/ComparisonBasket.h"
#include "convert/AccessStartup.h"
#include "convert/DatabaseFile.h"
#include "data/Schema.h"
#include "export/DataOutActions.h"
#include "filters/FilterBar.h"
#include "filters/QuickSearchBox.h"
#include "publish/PublishAction.h"
#include "sheet/SeriesColours.h"
#include "sheet/ServoSheet.h"
#include "sheet/SheetPage.h"
#include "torque/AdvisorLauncher.h"
#include "torque/ControlValues.h"
#include "torque/ToolsPage.h"
#include "torque/TorqueCalculator.h"
#include "update/UpdatePage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <climits>
#include <iterator>
#include <string_view>
#include <utility>

namespace kestrova {
namespace {

// The settings' group of the "Outils" page's calculator inputs.
const QString kCalculatorSettings = QStringLiteral("calculateur");

// The pages, in the order of their tabs.
struct PageLook {
    const char* name;
    const char* caption;
};
constexpr PageLook kPages[] = {{"FichesServos", "Fiches servos"}, {"TabSheet3", "Création / Mise à jour"},
    {"TabSheet4", "Outils"}, {"AProposDe", "A propos de..."}};

// The controls placed by hand (design pixels, in their page or over the tab row).
struct ControlPlace {
    const char* name;
    QRect place;
};
constexpr ControlPlace kPlaces[] = {
    {"StaticText1", {700, 2, 480, 18}}, // over the tab row, at the top right
    {"CompteurPanier", {400, 2, 295, 18}}, // beside it
    {"DBComboBox1", {0, 0, 101, 21}},
    {"JvDBgrdFilter", {100, 0, 1065, 20}},
    {"JvDBgrdData", {0, 23, 1185, 131}},
    {"StaticText3", {975, 344, 215, 16}},
    {"MAJversion", {972, 360, 218, 16}},
    {"BarreActions", {0, 741, 1188, 32}},
};

// The control of kPlaces of that name; a name missing there stops the build.
consteval const ControlPlace& at(std::string_view name)
{
    for (const ControlPlace& control : kPlaces)
        if (name == control.name)
            return control;
    throw "a control missing from kPlaces";
}

template <typename T> T* placed(T* widget, const ControlPlace& control)
{
    widget->setObjectName(QLatin1String(control.name));
    widget->setGeometry(control.place);
    return widget;
}

// A tab page all taken by its content.
void fillPage(QWidget* page, QWidget* content)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

// The filter row ends short of the list's scroll bar.
constexpr int kFilterRowRightGap = 5;
// The status text's right edge from the window's right edge (as designed: 700 + 480 of 1 200).
constexpr int kStatusTextRightGap = 20;

} // namespace

MainWindow::MainWindow(const QStringList& arguments, const QString& folder, QWidget* parent)
    : QMainWindow(parent), m_arguments(arguments), m_folder(folder.isEmpty() ? QDir::currentPath() : folder)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(kDesignCaption);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildPages();
    // Placed before it is first shown, so that the window system takes the position as the
    // frame's (a window manager would otherwise put the title bar above the screen).
    placeFrame();
    m_data.DataSourceFiltreDataChange = [this] {
        if (m_PageControl->currentIndex() == 0)
            MEFAffichage();
    };
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    m_data.DataSourceFiltreDataChange = nullptr;
    // The pages and the filter bar show the data module's datasets, and a window still shown
    // asks its lists for their rows while it hides: they go now, before the data module (the
    // members go before the base class deletes its children).
    if (m_settings && dialogSettings() == m_settings)
        setDialogSettings(nullptr);
    delete m_advisor;
    delete centralWidget();
    delete m_filters;
}

bool MainWindow::isUpdateMode() const
{
    return kestrova::isUpdateMode(m_arguments);
}

void MainWindow::buildPages()
{
    buildFrame();
    buildServoList();
    buildPageZero();
    buildOtherPages();
}

void MainWindow::buildFrame()
{
    // The pages keep their design size; a window made smaller than that by fitToScreen scrolls them.
    auto* central = new QWidget;
    m_pages = central;
    central->setFixedSize(kDesignWindowSize.toSize());
    central->installEventFilter(this);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("Defilement"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(central);
    setCentralWidget(scroller);
    m_PageControl = new QTabWidget(central);
    m_PageControl->setObjectName(QStringLiteral("PageControl"));
    m_PageControl->setGeometry(QRect(QPoint(0, 0), kDesignWindowSize.toSize()));
    QWidget** pages[] = {&m_FichesServos, &m_TabSheet3, &m_TabSheet4, &m_AProposDe};
    static_assert(std::size(pages) == std::size(kPages));
    for (std::size_t k = 0; k < std::size(kPages); ++k) {
        *pages[k] = new QWidget;
        (*pages[k])->setObjectName(QLatin1String(kPages[k].name));
        m_PageControl->addTab(*pages[k], QString::fromUtf8(kPages[k].caption));
    }
    connect(m_PageControl, &QTabWidget::currentChanged, this, &MainWindow::PageControlChange);

    m_StaticText1 = placed(new QLabel(central), at("StaticText1"));
    m_StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = m_StaticText1->font();
    bold.setBold(true);
    m_StaticText1->setFont(bold);
    m_StaticText1->raise();
}

// Page 0's list: the filter choice, the filter row and the servo list, with the filters' logic.
void MainWindow::buildServoList()
{
    m_DBComboBox1 = placed(new QComboBox(m_FichesServos), at("DBComboBox1"));
    m_DBComboBox1->setMaxVisibleItems(16);

    m_JvDBgrdFilter = placed(new QTableWidget(1, 0, m_FichesServos), at("JvDBgrdFilter"));
    m_JvDBgrdFilter->horizontalHeader()->hide();
    m_JvDBgrdFilter->verticalHeader()->hide();
    m_JvDBgrdFilter->verticalHeader()->setDefaultSectionSize(20);
    m_JvDBgrdFilter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_JvDBgrdFilter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_JvDBgrdFilter->setFrameShape(QFrame::NoFrame);

    m_JvDBgrdData = placed(new ServoListView(m_data.ADOQueryFiltre(), m_FichesServos), at("JvDBgrdData"));
    connect(m_JvDBgrdData, &ServoListView::entered, this, &MainWindow::DBgrdDataEnter);
    // Both scroll by pixels, so that the filter cells can follow the list's columns exactly.
    m_JvDBgrdData->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_JvDBgrdFilter->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_JvDBgrdData->horizontalHeader(), &QHeaderView::sectionResized, this, &MainWindow::followListColumns);
    connect(m_JvDBgrdData->horizontalScrollBar(), &QScrollBar::valueChanged, this, &MainWindow::followListColumns);
    connect(m_JvDBgrdData->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &MainWindow::followListColumns);
    connect(m_JvDBgrdFilter->horizontalScrollBar(), &QScrollBar::valueChanged, this, &MainWindow::followFilterRow);
    m_JvDBgrdData->installEventFilter(this);
    m_DBComboBox1->raise();
    Aligne_Colonnes_Filtre();
    m_filters = new FilterBar(
        {m_DBComboBox1, m_JvDBgrdFilter, m_StaticText1, m_PageControl}, m_data.ADOQueryFiltre(),
        [this] { MEFAffichage(); }, this);
    m_filters->setComputedColumns(m_JvDBgrdData->listModel().columns().mid(kClaimColumns));
}

// Page 0 below the list: the sheet, the comparison basket, the row of actions and the credits.
void MainWindow::buildPageZero()
{
    SheetHost host;
    host.isPageActive = [this] { return m_PageControl->currentIndex() == 0; };
    // Typing in the quick search refreshes the display at every key: the typing stays in the box.
    host.focusServoList = [this] {
        // Not again while it has the focus: in a ScaledWindow the list's focus event itself
        // comes here, and a second setFocus would send another.
        if (!m_RechercheRapide->hasFocus() && !m_JvDBgrdData->hasFocus())
            m_JvDBgrdData->setFocus();
    };
    host.Nom_Filtre = [this] { return m_filters->nomFiltre(); };
    host.StaticText1 = m_StaticText1;
    m_sheetPage = new SheetPage(m_FichesServos, m_data, host);
    m_Panier = new ComparisonBasket(m_FichesServos, m_data, *m_sheetPage, [this] { MEFAffichage(); });
    connect(m_JvDBgrdData, &ServoListView::enterReleased, m_Panier, &ComparisonBasket::DBgrdDataKeyUp);
    connect(m_JvDBgrdData, &ServoListView::rightButtonReleased, m_Panier, &ComparisonBasket::DBgrdDataMouseUp);

    m_BarreActions = placed(new ActionBar(m_FichesServos), at("BarreActions"));
    m_advisor = new AdvisorLauncher(
        this, m_data.ADOQueryFiltre(), [this](qint64 id, const QString& servo) { m_Panier->AddToPanier(id, servo); });
    m_BarreActions->add(ActionBar::Group::Advisor, m_advisor->pageButton(m_FichesServos));
    m_dataOut = new DataOutActions({this, &m_data, [this] { return m_JvDBgrdData->shownColumns(); }, m_sheetPage,
        m_Panier, [this](QWidget* button) { m_BarreActions->add(ActionBar::Group::DataOut, button); }});
    if (isUpdateMode())
        new PublishAction(
            this, [this](QWidget* button) { m_BarreActions->add(ActionBar::Group::DataOut, button); }, m_folder,
            m_arguments);
    m_RechercheRapide = new QuickSearchBox;
    m_BarreActions->add(ActionBar::Group::Search, m_RechercheRapide);
    connect(m_RechercheRapide, &QLineEdit::textChanged, m_filters, &FilterBar::setQuickSearch);

    // The basket counter stands beside the status text and, like it, shows on page 0 only.
    m_Panier->createCounter(m_pages);
    placed(m_Panier->CompteurPanier, at("CompteurPanier"));
    connect(m_PageControl, &QTabWidget::currentChanged, m_Panier->CompteurPanier,
        [this](int page) { m_Panier->CompteurPanier->setVisible(page == 0); });
    m_JvDBgrdData->setBasketMark([this](qint64 id) {
        const int slot = m_Panier->basket().slotOf(id);
        return slot > 0 ? seriesColour(slot - 1) : QColor();
    });
    connect(m_Panier, &ComparisonBasket::basketChanged, m_JvDBgrdData, &ServoListView::basketChanged);

    m_StaticText3 = placed(new QLabel(creditLine(), m_FichesServos), at("StaticText3"));
    m_MAJversion = placed(new LinkLabel(QStringLiteral("Version"), m_FichesServos), at("MAJversion"));
    connect(m_MAJversion, &LinkLabel::clicked, this, [] { openUpdatePage(); });
    for (QLabel* label : {m_StaticText3, static_cast<QLabel*>(m_MAJversion)}) {
        QFont small = label->font();
        small.setPixelSize(10);
        label->setFont(small);
    }
}

// The update page and the tools page (in update mode: see updatePage()), and the About page.
void MainWindow::buildOtherPages()
{
    if (isUpdateMode()) {
        buildUpdatePage();
        buildToolsPage();
    }
    connect(m_JvDBgrdData, &ServoListView::doubleClicked, this, [this] {
        if (isUpdateMode())
            m_updatePage->DBgrdDataDblClick(true, m_PageControl, m_StaticText1);
        else
            m_StaticText1->hide(); // all a double click does in consultation mode
    });
}

AboutPage& MainWindow::aboutPage()
{
    if (!m_aboutPage) {
        m_aboutPage = new AboutPage;
        fillPage(m_AProposDe, m_aboutPage);
        // As the start-up leaves it (steps 9 and 13).
        if (m_started) {
            m_aboutPage->showSideTexts(m_sideTexts);
            m_aboutPage->writeSystemVersion();
            m_aboutPage->showDatabaseLine(m_data.databaseLine());
        }
    }
    return *m_aboutPage;
}

void MainWindow::buildToolsPage()
{
    m_toolsPage = new ToolsPage;
    fillPage(m_TabSheet4, m_toolsPage);
    m_toolsPage->addBelowCalculator(m_advisor->toolsButton(m_toolsPage));
}

ToolsPage& MainWindow::toolsPage()
{
    if (!m_toolsPage) {
        buildToolsPage();
        // As the start-up and the settings leave it (step 20).
        if (m_started)
            m_toolsPage->setCommentText(calculatorComment());
        if (m_calculatorValues)
            applyControlValues(m_toolsPage->inputControls(), *std::exchange(m_calculatorValues, std::nullopt));
    }
    return *m_toolsPage;
}

void MainWindow::buildUpdatePage()
{
    m_updatePage = new UpdatePage(m_TabSheet3, m_data);
}

UpdatePage& MainWindow::updatePage()
{
    if (!m_updatePage) {
        buildUpdatePage();
        // As the start-up leaves it (steps 2 and 6).
        m_updatePage->showBrowsingButtons();
        if (m_started)
            m_updatePage->writeLabel1();
    }
    return *m_updatePage;
}

void MainWindow::FormShow()
{
    // 1. Close the datasets and the connection.
    m_data.closeAll();
    // 2. The servo navigator in its browsing state.
    if (m_updatePage)
        m_updatePage->showBrowsingButtons();
    // 3. Hide the pages of update mode.
    m_PageControl->setTabVisible(1, false);
    m_PageControl->setTabVisible(2, false);
    // 4. and 5. The mode, the connection and every dataset.
    const bool update = isUpdateMode();
    if (update) {
        m_PageControl->setTabVisible(1, true);
        m_PageControl->setTabVisible(2, true);
        setWindowTitle(kUpdateCaption);
        m_JvDBgrdData->setColumnHidden(kUpdateOnlyColumn, false);
    } else {
        m_JvDBgrdData->setColumnHidden(kUpdateOnlyColumn, true);
        setWindowTitle(kConsultationCaption);
    }
    const DataModule::Mode mode = update ? DataModule::Mode::Update : DataModule::Mode::Consultation;
    if (const QString server = serverBase(m_arguments); !server.isEmpty())
        m_data.openServer(server, mode);
    else
        m_data.openFile(databaseToOpen(update), mode);
    // 6. "Servo N sur M" on the update page.
    if (m_updatePage)
        m_updatePage->writeLabel1();
    // 7. Size and place the window.
    setFixedSize(kDesignWindowSize.toSize());
    placeFrame();
    // 8. Page 0 and the sheet's first tab.
    m_PageControl->setCurrentIndex(0);
    m_sheetPage->sheet().PageControl1->setCurrentIndex(0);
    // 9. The texts of the About page.
    m_sideTexts = readSideTexts(m_folder);
    if (m_aboutPage)
        m_aboutPage->showSideTexts(m_sideTexts);
    // 10. The filter file.
    m_filters->Charge_Filtre();
    // 11. The basket starts empty.
    m_Panier->emptyBasket();
    // 12. The photo archive.
    m_sheetPage->openPhotoArchive(m_folder);
    // 13.
    if (m_aboutPage) {
        m_aboutPage->writeSystemVersion();
        m_aboutPage->showDatabaseLine(m_data.databaseLine());
    }
    // 14. The manufacturer box.
    fillManufacturerBox();
    // 15.
    Aligne_Colonnes_Filtre();
    // 16. Every list dataset is open already; opening again does nothing.
    for (Dataset* dataset : {&m_data.ADOQueryFiltre(), &m_data.ADOQueryFabriquant(), &m_data.ADOQueryPignons(),
             &m_data.ADOQueryCommande(), &m_data.ADOQueryRlts(), &m_data.ADOQueryTesteur(), &m_data.ADOQueryVersion()})
        dataset->open();
    // 17. The version line.
    writeVersionLine();
    m_started = true;
    // 18. and 19. Filter 1, then the filter controls once more (first row, refresh). A photo is
    // never a reason not to start: its error is shown once, as at any later refresh, and the
    // start-up goes on.
    QString photoError;
    const auto goingOnAfterPhotoError = [&photoError](const std::function<void()>& step) {
        try {
            step();
        } catch (const FileError& error) {
            if (error.message() != photoError)
                messages().error(errorText(error));
            photoError = error.message();
        }
    };
    goingOnAfterPhotoError([this] { m_filters->Applique_Filtre(1); });
    goingOnAfterPhotoError([this] { m_filters->Active_Filtre(); });
    // 20. The calculator's comment.
    if (m_toolsPage)
        m_toolsPage->setCommentText(calculatorComment());
}

void MainWindow::useSettings(UserSettings* settings)
{
    m_settings = settings;
    m_advisor->useSettings(settings);
    setDialogSettings(settings);
}

void MainWindow::applySettings(bool placeWindow)
{
    if (!m_settings)
        return;
    m_Panier->offerPreviousBasket(m_settings->lastBasket());
    if (m_toolsPage)
        applyControlValues(m_toolsPage->inputControls(), m_settings->controlValues(kCalculatorSettings));
    else
        m_calculatorValues = m_settings->controlValues(kCalculatorSettings);
    // The refreshes below may meet a damaged photo again: the start-up showed its error once
    // already, and a photo is never a reason not to start.
    try {
        m_JvDBgrdData->setListOrder(m_settings->listOrder());
        // A sorted list starts on its first row, as the specified start does.
        if (m_data.ADOQueryFiltre().isOpen() && m_data.ADOQueryFiltre().recNo() != 1)
            m_data.ADOQueryFiltre().first();
        if (const auto options = m_settings->chartOptions(m_sheetPage->chartOptions());
            options != m_sheetPage->chartOptions())
            m_sheetPage->setChartOptions(options);
    } catch (const FileError&) {
    }
    if (!placeWindow)
        return;
    QList<QRect> areas;
    for (const QScreen* each : QGuiApplication::screens())
        areas.append(each->availableGeometry());
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom());
    if (const auto place = m_settings->windowPlace(areas, margins, minimumSize(), maximumSize())) {
        setGeometry(place->geometry);
        if (place->maximised && maximumSize() != minimumSize())
            showMaximized();
    }
}

void MainWindow::saveSettings()
{
    if (!m_settings)
        return;
    m_settings->setWindowPlace({isMaximized() ? normalGeometry() : geometry(), isMaximized()});
    m_settings->setLastBasket(m_Panier->basket().ids());
    m_settings->setListOrder(m_JvDBgrdData->listOrder());
    m_settings->setChartOptions(m_sheetPage->chartOptions());
    if (m_toolsPage)
        m_settings->setControlValues(kCalculatorSettings, controlValuesOf(m_toolsPage->inputControls()));
    else if (m_calculatorValues)
        m_settings->setControlValues(kCalculatorSettings, *m_calculatorValues);
    m_advisor->keepChoices();
    m_settings->save();
}

void MainWindow::placeFrame()
{
    const QPoint place = (screen() ? screen()->availableGeometry().topLeft() : QPoint()) + QPoint(1, 1);
    if (QWindow* shown = windowHandle())
        shown->setFramePosition(place);
    else
        move(place);
}

QString MainWindow::databaseToOpen(bool update)
{
    QString path = QDir(m_folder).filePath(kDatabaseFileName);
    if (!convert::isAccessFile(path))
        return path;
    if (update && !messages().ask(convert::conversionQuestion()))
        throw DatabaseError(convert::notConvertedMessage());
    constexpr int kShowAfterMs = 500;
    QProgressDialog dialog(this);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setCancelButtonText(QStringLiteral("Annuler"));
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(kShowAfterMs);
    QElapsedTimer running;
    running.start();
    // The converter is followed in a loop that holds the event loop, and the dialog shows and
    // handles its clicks by itself only when the value moves: a converter stuck on a slow shared
    // folder would leave no dialog and no Annuler. So the dialog is shown and its events handled
    // here, on every pass, whatever the converter printed.
    const auto progress = [&dialog, &running](const QString& table, qint64 done, qint64 total) {
        dialog.setLabelText(convert::conversionLabel(table, done, total));
        dialog.setMaximum(int(std::min<qint64>(std::max<qint64>(total, 1), INT_MAX)));
        dialog.setValue(int(std::min<qint64>(done, dialog.maximum())));
        if (!dialog.isVisible() && running.elapsed() >= kShowAfterMs)
            dialog.show();
        // Until the dialog shields the window, clicks must not reach a window whose data is closed.
        QCoreApplication::processEvents(
            dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        return !dialog.wasCanceled();
    };
    if (update) {
        convert::convertInPlace(m_folder, progress);
        return path;
    }
    return convert::cachedConversion(path, convert::accessCacheFolder(), progress);
}

void MainWindow::writeVersionLine()
{
    Dataset& version = m_data.ADOQueryVersion();
    if (version.recordCount() == 0) {
        // Reported, then start-up goes on: the rest of the program does not need the version.
        messages().error(QStringLiteral("Erreur de la base de données : la table Version est vide."));
        m_MAJversion->clear();
        return;
    }
    version.moveTo(1);
    m_MAJversion->setText(
        versionLine(version.text(QStringLiteral("NumVersion")), version.value(QStringLiteral("DateVersion"))));
}

void MainWindow::fillManufacturerBox()
{
    QSignalBlocker blocker(m_DBComboBox1);
    m_DBComboBox1->clear();
    QStringList names{QString()};
    Dataset& makers = m_data.ADOQueryFabriquant();
    for (int rec = 1; rec <= makers.recordCount(); ++rec) {
        makers.moveTo(rec);
        names.append(makers.text(QStringLiteral("Fabriquant")));
    }
    std::stable_sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    m_DBComboBox1->addItems(names);
    m_DBComboBox1->setCurrentIndex(0);
}

void MainWindow::Aligne_Colonnes_Filtre()
{
    const int listColumns = m_JvDBgrdData->model()->columnCount();
    m_JvDBgrdFilter->setColumnCount(listColumns - 1);
    for (int k = 0; k < listColumns - 1; ++k) {
        if (!m_JvDBgrdFilter->item(0, k))
            m_JvDBgrdFilter->setItem(0, k, new QTableWidgetItem);
    }
    followListColumns();
}

void MainWindow::followListColumns()
{
    // Cell k of the filter row sits exactly over column k + 1 of the list, whatever the widths the
    // user gave the columns and however far the list is scrolled sideways: the row starts where
    // column 1 starts, and what goes left of the manufacturer box slips under it, as the list's
    // columns slip out of sight.
    const QHeaderView* header = m_JvDBgrdData->horizontalHeader();
    QSignalBlocker blocker(m_JvDBgrdFilter->horizontalScrollBar());
    for (int k = 0; k + 1 < header->count() && k < m_JvDBgrdFilter->columnCount(); ++k) {
        m_JvDBgrdFilter->setColumnHidden(k, header->isSectionHidden(k + 1));
        m_JvDBgrdFilter->setColumnWidth(k, header->sectionSize(k + 1));
    }
    const QWidget* viewport = m_JvDBgrdData->viewport();
    const int viewportLeft = viewport->mapTo(m_FichesServos, QPoint(0, 0)).x();
    const int left = viewportLeft + header->sectionViewportPosition(1);
    const int right = viewportLeft + viewport->width() - kFilterRowRightGap;
    m_JvDBgrdFilter->setGeometry(left, m_JvDBgrdFilter->y(), std::max(0, right - left), m_JvDBgrdFilter->height());
    m_JvDBgrdFilter->horizontalScrollBar()->setValue(0);
}

void MainWindow::followFilterRow()
{
    // The filter row scrolled by itself (Tab into a cell out of sight): the list goes with it.
    const int scrolled = m_JvDBgrdFilter->horizontalScrollBar()->value();
    m_JvDBgrdData->horizontalScrollBar()->setValue(m_JvDBgrdData->horizontalScrollBar()->value() + scrolled);
}

bool MainWindow::mayGrow(double hostScale) const
{
    const QScreen* shown = screen();
    return shown && hostScale >= 1.0 && holdsDesignSize(shown->availableGeometry().size());
}

void MainWindow::decorateForScreen(double hostScale)
{
    if (!mayGrow(hostScale))
        return;
    // New flags make the window anew: it is placed again before it is made, so that the window
    // system takes the place as the frame's, as the constructor's placing does.
    setWindowFlags(growingWindowFlags());
    placeFrame();
}

Qt::WindowFlags MainWindow::growingWindowFlags() const
{
    return (windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint) | Qt::WindowMaximizeButtonHint;
}

void MainWindow::fitToScreen(double hostScale)
{
    if (const QScreen* shown = screen()) {
        const QSize available = shown->availableGeometry().size();
        if (mayGrow(hostScale)) {
            allowGrowing();
            return;
        }
        QSize fitted = fittedWindowSize(available, hostScale);
        // Room for the vertical scroll bar, so that the width needs none.
        if (fitted.height() < kDesignWindowSize.height())
            fitted.setWidth(std::min(int(kDesignWindowSize.width()) + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                int((available.width() - kFrameAllowance.width()) / hostScale)));
        if (fitted != size())
            setFixedSize(fitted);
    }
}

void MainWindow::allowGrowing()
{
    if (m_growingPage)
        return;
    m_growingPage = new GrowingPage(m_FichesServos, m_JvDBgrdData, {m_JvDBgrdFilter});
    m_pages->setMinimumSize(kDesignWindowSize.toSize());
    m_pages->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    static_cast<QScrollArea*>(centralWidget())->setWidgetResizable(true);
    setMinimumSize(kDesignWindowSize.toSize());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // New decorations take a new native window: shown again, placed again (none when they were
    // given before the first show, see decorateForScreen).
    if (windowFlags() == growingWindowFlags())
        return;
    const bool wasShown = isVisible();
    setWindowFlags(growingWindowFlags());
    placeFrame();
    if (wasShown)
        show();
}

void MainWindow::PageControlChange()
{
    if (m_PageControl->currentWidget() == m_AProposDe)
        aboutPage();
    m_StaticText1->hide();
    if (m_PageControl->currentIndex() != 0)
        return;
    m_StaticText1->show();
    {
        QSignalBlocker blocker(m_DBComboBox1);
        m_DBComboBox1->setCurrentIndex(-1);
    }
    if (!m_JvDBgrdData->hasFocus()) {
        m_JvDBgrdData->setFocus();
        if (!m_JvDBgrdData->hasFocus()) // the window is not active: no focus event will come
            DBgrdDataEnter();
    }
}

void MainWindow::DBgrdDataEnter()
{
    MEFAffichage();
}

void MainWindow::MEFAffichage()
{
    if (m_started)
        m_sheetPage->MEFAffichage();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_JvDBgrdData && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        followListColumns();
    if (watched == m_pages && event->type() == QEvent::Resize) {
        // A window larger than designed: the pages and the status text go with its size.
        m_PageControl->setGeometry(m_pages->rect());
        m_StaticText1->move(m_pages->width() - kStatusTextRightGap - m_StaticText1->width(), m_StaticText1->y());
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Escape && widget->window() == this) {
            if (widget == m_RechercheRapide && m_RechercheRapide->clearOnEscape())
                return true;
            close();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::confirmPendingEdits()
{
    QList<Dataset*> open;
    for (Dataset* dataset :
        {&m_data.ADOQueryFiltre(), &m_data.ADOTableV1(), &m_data.ADOTableV2(), &m_data.ADOTableV3()}) {
        if (dataset->isEditing())
            open.append(dataset);
    }
    if (open.isEmpty() || !isUpdateMode())
        return true;
    switch (messages().question(
        QStringLiteral("Des modifications ne sont pas enregistrées. Les enregistrer avant de quitter ?"))) {
    case MessageSink::Answer::Yes:
        m_updatePage->commitPendingInput();
        for (Dataset* dataset : {&m_data.ADOTableV1(), &m_data.ADOTableV2(), &m_data.ADOTableV3()})
            dataset->settle();
        m_data.ADOQueryFiltre().post();
        return true;
    case MessageSink::Answer::No:
        for (Dataset* dataset :
            {&m_data.ADOTableV1(), &m_data.ADOTableV2(), &m_data.ADOTableV3(), &m_data.ADOQueryFiltre()})
            dataset->cancel();
        return true;
    case MessageSink::Answer::Cancel:
        return false;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    try {
        if (!confirmPendingEdits()) {
            event->ignore();
            return;
        }
    } catch (...) {
        event->ignore(); // a failed save keeps the window and what was typed
        throw;
    }
    FormClose();
    saveSettings();
    event->accept();
}

void MainWindow::FormClose()
{
    m_data.DataSourceFiltreDataChange = nullptr;
    m_data.closeAll();
}

} // namespace kestrova
