// Opens the window "Servos adaptés": from its button in page 0's row of actions or its shortcut,
// and from its button on the "Outils" page, which starts it from that page's inputs.
#pragma once

#include "torque/AdvisorWindow.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace kestrova {

class Dataset;
class ToolsPage;

class AdvisorLauncher : public QObject {
    Q_OBJECT
public:
    // mainWindow owns the advisor window and carries the shortcut (Ctrl+K).
    AdvisorLauncher(QWidget* mainWindow, Dataset& servos, std::function<void(qint64, const QString&)> addToBasket);
    // The window reads the main list: it goes with the launcher, before the list's data.
    ~AdvisorLauncher() override;

    // The button of page 0's row of actions.
    QPushButton* pageButton(QWidget* parent);
    // The button of the "Outils" page, under its calculator.
    QPushButton* toolsButton(ToolsPage* tools);

    // Shows the window (created at its first use), its calculator set from startFrom if given.
    void open(const ToolsPage* startFrom = nullptr);
    AdvisorWindow* window() const { return m_window; }

private:
    QWidget* m_mainWindow;
    Dataset& m_servos;
    std::function<void(qint64, const QString&)> m_addToBasket;
    QPointer<AdvisorWindow> m_window;
};

} // namespace kestrova
