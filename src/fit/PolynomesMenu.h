// The context menu `PolynomesMenu1` of the three measurement groups: "Générer Tout", the seven
// checks that fill the verification window and the single generating commands.
#pragma once

#include "fit/FitCommands.h"
#include "fit/VerifWindow.h"

#include <QMenu>
#include <QPointer>
#include <functional>

namespace kestrova {

class DataModule;

class PolynomesMenu : public QMenu {
    Q_OBJECT
public:
    PolynomesMenu(DataModule& data, QWidget* parent = nullptr);
    ~PolynomesMenu() override;

    // Runs before every command (e.g. to write text still being typed); may throw.
    void setBeforeCommand(std::function<void()> before) { m_beforeCommand = std::move(before); }

    void runFit(FitCommand command);
    void runCheck(VerifCommand command);

    // After the generating commands, behind a separator: taking the points out.
    QAction* ExportMesuresCSV = nullptr;

    // The verification window, null until the first check.
    VerifWindow* verificationWindow() const { return m_verif; }

private:
    void addDataOutItems();

    DataModule& m_data;
    std::function<void()> m_beforeCommand;
    QPointer<VerifWindow> m_verif;
};

} // namespace kestrova
