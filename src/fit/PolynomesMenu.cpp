/*
 * Builds the menu of fit commands and curve checks and runs the chosen one. Each command first
 * calls the m_beforeCommand callback, so that what it writes is in place before the data module is
 * read. A fit goes on to runFitCommand, while a check reads a VerifPlot and shows it in a single
 * window that later checks reuse.
 */
#include "fit/PolynomesMenu.h"

#include "fit/FitAdapter.h"
#include "fit/VerifWindow.h"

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
    // Entry 0 already stands at the top in bold, so the single commands start at 1.
    for (qsizetype i = 1; i < fits.size(); ++i)
        addFit(fits[i]);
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

// The separator is created with the first item only. The target set is read when the item is
// triggered, not when it is added, so setTargetSet must run before the menu is used.
QAction* PolynomesMenu::addPointItem(const QString& caption, const QString& name, std::function<void(int set)> run)
{
    if (!m_pointGroup)
        m_pointGroup = addSeparator();
    QAction* action = addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (m_beforeCommand)
            m_beforeCommand();
        run(m_targetSet);
    });
    return action;
}

void PolynomesMenu::runCheck(VerifCommand command)
{
    if (m_beforeCommand)
        m_beforeCommand();
    const VerifPlot plot = readVerifPlot(command, m_data);
    // Connecting only on creation keeps a click from being reported once per check already run.
    // The QPointer turns null if the owner destroys the window, and the next check then builds a
    // new one.
    if (!m_verif) {
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        m_verif = new VerifWindow(owner);
        connect(m_verif, &VerifWindow::pointClicked, this, [this](int set, int row) {
            if (m_pointClicked)
                m_pointClicked(set, row);
        });
    }
    m_verif->showPlot(plot);
}

} // namespace kestrova
