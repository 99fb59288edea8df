/*
 * Offers the exports and the print of the main window as actions, and carries them out. The
 * constructor creates three actions with shortcuts or buttons and adds a fourth to the basket's
 * menu, which is shown only over a chart. Each file export follows the same path: ask for a name,
 * stop if it is empty, then build the content and write it. The data, sheet and basket belong to
 * the host and are read when an action runs, so they must outlive this object.
 */
#include "export/DataOutActions.h"

#include "common/Messages.h"
#include "compare/ComparisonBasket.h"
#include "data/DataModule.h"
#include "export/ChartPicture.h"
#include "export/CsvWriter.h"
#include "export/FileChooser.h"
#include "export/SafeFile.h"
#include "export/SheetPrint.h"
#include "export/TableExports.h"
#include "sheet/RadioGroup.h"
#include "sheet/SheetPage.h"

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace kestrova {
namespace {

const QString kCsvFilter = QStringLiteral("Fichier CSV (*.csv)");

QString chartFileStem(const PerformanceChart& chart)
{
    switch (chart.kind()) {
    case ChartKind::Vitesse:
        return QStringLiteral("vitesse");
    case ChartKind::Conso:
        return QStringLiteral("consommation");
    case ChartKind::Fleche:
        return QStringLiteral("fleche");
    }
    // Reached only for a kind outside the three cases; the stem then stays usable as a file name.
    return QStringLiteral("graphique");
}

} // namespace

// The window becomes the QObject parent and so deletes this object. It must not be null, since the
// actions are added to it below.
DataOutActions::DataOutActions(const DataOutHost& host) : QObject(host.window), m_host(host)
{
    setObjectName(QStringLiteral("DataOut"));
    struct ActionTexts {
        QString name;
        QString text;
        QString tip;
    };
    auto make = [this](const ActionTexts& texts) {
        auto* action = new QAction(texts.text, m_host.window);
        action->setObjectName(texts.name);
        action->setToolTip(texts.tip);
        action->setStatusTip(texts.tip);
        return action;
    };
    ExportListeCSV = make({QStringLiteral("ExportListeCSV"), QStringLiteral("Exporter la liste (CSV)…"),
        QStringLiteral("Enregistrer les servos de la liste, dans l'ordre affiché, dans un fichier CSV "
                       "pour un tableur (Ctrl+E)")});
    ExportListeCSV->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    ExportComparatifCSV = make({QStringLiteral("ExportComparatifCSV"), QStringLiteral("Exporter le comparatif (CSV)…"),
        QStringLiteral("Enregistrer les chiffres des servos du panier, à la tension choisie, "
                       "dans un fichier CSV")});
    ImprimerFiche = make({QStringLiteral("ImprimerFiche"), QStringLiteral("Imprimer la fiche…"),
        QStringLiteral("Imprimer la fiche du servo courant sur une page A4, avec aperçu et "
                       "enregistrement en PDF (Ctrl+P)")});
    ImprimerFiche->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    for (QAction* action : {ExportListeCSV, ExportComparatifCSV, ImprimerFiche}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only for an action that belongs to a widget; adding it to the window
        // itself makes the keys independent of whether the button is on screen.
        m_host.window->addAction(action);
    }
    connect(ExportListeCSV, &QAction::triggered, this, &DataOutActions::exportList);
    connect(ExportComparatifCSV, &QAction::triggered, this, &DataOutActions::exportComparison);
    connect(ImprimerFiche, &QAction::triggered, this, &DataOutActions::printSheet);

    addButton(ExportListeCSV, QStringLiteral("Exporter CSV"), QStringLiteral("BoutonExportListeCSV"));
    addButton(ExportComparatifCSV, QStringLiteral("Comparatif CSV"), QStringLiteral("BoutonExportComparatifCSV"));
    addButton(ImprimerFiche, QStringLiteral("Imprimer la fiche"), QStringLiteral("BoutonImprimerFiche"));
    addChartMenuItem();
}

QToolButton* DataOutActions::addButton(QAction* action, const QString& text, const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setDefaultAction(action);
    // Must follow setDefaultAction, which copies the action's own text onto the button and would
    // overwrite this one.
    button->setText(text); // shorter than the action's text; the tooltip tells the rest
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The button has no parent yet, so placeButton must be set in the host and has to give the
    // button its place and owner.
    m_host.placeButton(button);
    return button;
}

void DataOutActions::addChartMenuItem()
{
    QMenu* menu = m_host.basket->PanierMenu;
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QStringLiteral("SeparateurGraphique"));
    EnregistrerGraphique = menu->addAction(QStringLiteral("Enregistrer le graphique…"));
    EnregistrerGraphique->setObjectName(QStringLiteral("EnregistrerGraphique"));
    EnregistrerGraphique->setToolTip(QStringLiteral("Enregistrer ce graphique en image PNG ou SVG, avec sa légende"));
    // The menu is shared with other widgets, so the separator and the entry are shown or hidden
    // afresh at each opening, according to the widget it was opened on.
    connect(menu, &QMenu::aboutToShow, this, [this, separator] {
        const bool onChart = chartUnderMenu() != nullptr;
        separator->setVisible(onChart);
        EnregistrerGraphique->setVisible(onChart);
    });
    // The chart is looked up again at the click instead of being remembered from the opening, so
    // the basket's menuSource() must still name the same widget at that moment.
    connect(EnregistrerGraphique, &QAction::triggered, this, [this] {
        if (const PerformanceChart* chart = chartUnderMenu())
            saveChart(*chart);
    });
}

PerformanceChart* DataOutActions::chartUnderMenu() const
{
    const QWidget* source = m_host.basket->menuSource();
    ChartSet& charts = m_host.sheet->charts();
    // Charts are recognised by the address of their view. The test of source keeps a null source
    // from matching a chart without a view; a source that is no chart's view gives nullptr.
    for (PerformanceChart* chart : {charts.ChartVitesse, charts.ChartConso, charts.ChartFleche})
        if (source && chart->view() == source)
            return chart;
    return nullptr;
}

void DataOutActions::exportList()
{
    const QString path = chooseFileToWrite(m_host.window, QStringLiteral("listeCsv"),
        QStringLiteral("Exporter la liste des servos"), QStringLiteral("servos.csv"), kCsvFilter);
    if (path.isEmpty())
        return;
    // The table is built after the dialog closes, so it holds the rows and columns as they are
    // then, and cancelling costs no work.
    const DataTable table = servoListTable(m_host.data->ADOQueryFiltre(), m_host.shownColumns());
    writeFileAtomically(withSuffix(path, QStringLiteral(".csv")), csvDocument(table));
}

void DataOutActions::exportComparison()
{
    const Basket& basket = m_host.basket->basket();
    // Tested before the dialog, so that no file name is asked for a comparison without servos.
    if (basket.Nb_Panier == 0) {
        messages().information(QStringLiteral("Le panier est vide : ajoutez des servos depuis la liste (touche Entrée "
                                              "ou clic droit) avant d'exporter le comparatif."));
        return;
    }
    const QString path = chooseFileToWrite(m_host.window, QStringLiteral("comparatifCsv"),
        QStringLiteral("Exporter le comparatif"), QStringLiteral("comparatif.csv"), kCsvFilter);
    if (path.isEmpty())
        return;
    // Buttons count from 0 and voltage sets from 1: the second button, index 1, selects set 2.
    const int set = m_host.sheet->ChoixVoltage->itemIndex() + 1;
    writeFileAtomically(
        withSuffix(path, QStringLiteral(".csv")), csvDocument(comparisonTable(*m_host.data, basket, set)));
}

void DataOutActions::saveChart(const PerformanceChart& chart)
{
    const QString path
        = chooseFileToWrite(m_host.window, QStringLiteral("graphique"), QStringLiteral("Enregistrer le graphique"),
            chartFileStem(chart) + QStringLiteral(".png"), QStringLiteral("Image PNG (*.png);;Image SVG (*.svg)"));
    if (path.isEmpty())
        return;
    // The name goes on without withSuffix, because saveChartPicture completes it and picks the
    // format from it; adding ".png" here would turn courbe.svg into courbe.svg.png.
    saveChartPicture(chart, *m_host.sheet->charts().ChartLegend, path);
}

void DataOutActions::printSheet()
{
    const Dataset& servos = m_host.data->ADOQueryFiltre();
    // The sheet needs a current servo, so a closed or empty list stops here, before the page is
    // refreshed.
    if (!servos.isOpen() || servos.isEmpty()) {
        messages().information(QStringLiteral("Aucun servo dans la liste : rien à imprimer."));
        return;
    }
    SheetPage& page = *m_host.sheet;
    // Page 0 is refreshed only while it is shown: the sheet and photo catch up with the current
    // servo first (it may have moved on the update page).
    page.MEFAffichage();
    // The print shows the second page's texts too; the refresh wrote them if that page is shown.
    if (page.sheet().PageControl1->currentIndex() != 1)
        page.sheet().fillDescription(servos);
    // isHidden() tells whether the image was hidden explicitly, whereas isVisible() would also be
    // false when another page covers it and would drop the photo from the print. Read after
    // MEFAffichage, which may change the image.
    const QPixmap photo = page.Image1->isHidden() ? QPixmap() : page.Image1->pixmap();
    // The maximum torque is passed on only while fixed scales are ticked; an empty optional says
    // that none is imposed.
    const std::optional<double> fixedTorque
        = page.EchellesFixes->isChecked() ? std::optional<double>(page.CoupleMax->value()) : std::nullopt;
    auto* print = new SheetPrint(servos, page.sheet(), photo, fixedTorque, page.PuissanceRendement->isChecked());
    print->openPreview(m_host.window);
}

} // namespace kestrova
