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
    explicit PolynomesMenu(DataModule& data, QWidget* parent = nullptr);
    ~PolynomesMenu() override;

    // Runs before every command (e.g. to write text still being typed); may throw.
    void setBeforeCommand(std::function<void()> before) { m_beforeCommand = std::move(before); }

    void runFit(FitCommand command);
    void runCheck(VerifCommand command);

    // The measurement set (1..3) whose group opened the menu last: the point items work on it.
    void setTargetSet(int set) { m_targetSet = set; }
    // Adds an item to the group of point items at the end of the menu (one separator above the
    // group); run receives the target set.
    QAction* addPointItem(const QString& caption, const QString& name, std::function<void(int set)> run);

    // Called with the set (1..3) and row (1-based) of a point clicked in the verification window.
    void setPointClicked(std::function<void(int set, int row)> clicked) { m_pointClicked = std::move(clicked); }

    // The verification window, null until the first check.
    VerifWindow* verificationWindow() const { return m_verif; }

private:
    DataModule& m_data;
    std::function<void()> m_beforeCommand;
    std::function<void(int, int)> m_pointClicked;
    QPointer<VerifWindow> m_verif;
    QAction* m_pointGroup = nullptr; // the separator above the point items
    int m_targetSet = 1;
};

} // namespace kestrova
