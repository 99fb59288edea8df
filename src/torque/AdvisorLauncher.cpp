/*
 * Creates the advisor window the first time it is asked for and shows that same window afterwards.
 * The shortcut, page 0's button and the tools page's button all end in open(), the last one
 * passing its page so that the calculator starts from that page's inputs. The window is held by a
 * QPointer because it belongs to the main window and may be destroyed with it.
 */
#include "torque/AdvisorLauncher.h"

#include "common/UserSettings.h"
#include "torque/AdvisorWindow.h"
#include "torque/ControlValues.h"
#include "torque/ToolsPage.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QShortcut>

namespace kestrova {
namespace {

const QKeySequence kShortcut(Qt::CTRL | Qt::Key_K);
const QString kSettingsGroup = QStringLiteral("servosAdaptes");

// What the settings keep of the window: its calculator's inputs and the choices of the torque.
QList<QWidget*> keptControls(const AdvisorWindow& window)
{
    // The limits, filters and ranking are not in this list, so they start from their defaults in a
    // new window.
    return window.calculator->inputControls()
        + QList<QWidget*>{window.MethodeCouple, window.VitesseCouple, window.MargeSecurite, window.TensionChoisie};
}

QPushButton* advisorButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Servos adaptés..."), parent);
    button->setObjectName(name);
    button->setToolTip(QStringLiteral("Quel servo pour mon modèle ? Le couple nécessaire à la gouverne et les servos "
                                      "mesurés qui le fournissent (%1)")
                           .arg(kShortcut.toString(QKeySequence::NativeText)));
    return button;
}

} // namespace

AdvisorLauncher::AdvisorLauncher(
    QWidget* mainWindow, Dataset& servos, std::function<void(qint64, const QString&)> addToBasket)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_servos(servos), m_addToBasket(std::move(addToBasket))
{
    setObjectName(QStringLiteral("LanceurServosAdaptes"));
    auto* shortcut = new QShortcut(kShortcut, mainWindow);
    shortcut->setObjectName(QStringLiteral("RaccourciServosAdaptes"));
    connect(shortcut, &QShortcut::activated, this, [this] { open(); });
}

AdvisorLauncher::~AdvisorLauncher()
{
    // Null if the main window has already destroyed it, and then nothing happens.
    delete m_window;
}

QPushButton* AdvisorLauncher::pageButton(QWidget* parent)
{
    QPushButton* button = advisorButton(QStringLiteral("BoutonServosAdaptes"), parent);
    connect(button, &QPushButton::clicked, this, [this] { open(); });
    return button;
}

QPushButton* AdvisorLauncher::toolsButton(ToolsPage* tools)
{
    QPushButton* button = advisorButton(QStringLiteral("BoutonServosAdaptesOutils"), tools);
    connect(button, &QPushButton::clicked, this, [this, tools] { open(tools); });
    return button;
}

void AdvisorLauncher::open(const ToolsPage* startFrom)
{
    if (!m_window) {
        m_window = new AdvisorWindow(m_servos, m_addToBasket, m_mainWindow);
        if (m_settings)
            applyControlValues(keptControls(*m_window), m_settings->controlValues(kSettingsGroup));
    }
    // After the kept values, so that the page's inputs win over them.
    if (startFrom)
        m_window->calculator->copyInputsFrom(*startFrom);
    // Needed even when no input changed: while hidden, the window skips changes of the servo list.
    m_window->recompute();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AdvisorLauncher::keepChoices()
{
    // Without a window no choice was made, and nothing is written.
    if (m_settings && m_window)
        m_settings->setControlValues(kSettingsGroup, controlValuesOf(keptControls(*m_window)));
}

} // namespace kestrova
