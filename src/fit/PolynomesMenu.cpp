#include "fit/PolynomesMenu.h"

#include "fit/FitAdapter.h"
#include "fit/VerifWindow.h"
#include "export/PointsExportCommand.h"

namespace kestrova {

PolynomesMenu::PolynomesMenu(DataModule& data, QWidget* parent) : QMenu(parent), m_data(data)
{
    setObjectName(QStringLiteral("PolynomesMenu1"));
    // The three lines under "Générer Tout" are meant to be seen.
    setSeparatorsCollapsible(false);
    auto addFit = [this](const FitCommandInfo& info) {
        QAction* action = addAction(info.caption);
        action->setObjectName(info.itemName);
        connect(action, &QAction::triggered, this, [this, command = info.command] { runFit(command); });
        return action;
    };
    const QList<FitCommandInfo>& fits = fitCommands();
    QAction* all = addFit(fits.front());
    QFont bold = all->font();
    bold.setBold(true);
    all->setFont(bold);
    setDefaultAction(all);
    for (int i = 0; i < 3; ++i)
        addSeparator();
    for (const VerifCommandInfo& info : verifCommands()) {
        QAction* action = addAction(info.caption);
        action->setObjectName(info.itemName);
        connect(action, &QAction::triggered, this, [this, command = info.command] { runCheck(command); });
    }
    addSeparator();
    for (qsizetype i = 1; i < fits.size(); ++i)
        addFit(fits[i]);
    addSeparator();
    addDataOutItems();
}

void PolynomesMenu::addDataOutItems()
{
    ExportMesuresCSV = addAction(QStringLiteral("Exporter les mesures (CSV)…"));
    ExportMesuresCSV->setObjectName(QStringLiteral("ExportMesuresCSV"));
    ExportMesuresCSV->setToolTip(QStringLiteral("Enregistrer tous les points des trois séries de mesures dans un fichier CSV"));
    connect(ExportMesuresCSV, &QAction::triggered, this, [this] {
        if (m_beforeCommand)
            m_beforeCommand();
        exportMeasurementPoints(m_data, parentWidget());
    });
}

PolynomesMenu::~PolynomesMenu()
{
    // Without a window to belong to, the verification window is ours.
    if (m_verif && !m_verif->parent())
        delete m_verif;
}

void PolynomesMenu::runFit(FitCommand command)
{
    if (m_beforeCommand)
        m_beforeCommand();
    runFitCommand(command, m_data);
}

void PolynomesMenu::runCheck(VerifCommand command)
{
    if (m_beforeCommand)
        m_beforeCommand();
    const VerifPlot plot = readVerifPlot(command, m_data);
    if (!m_verif) {
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        m_verif = new VerifWindow(owner);
    }
    m_verif->showPlot(plot);
}

} // namespace kestrova
