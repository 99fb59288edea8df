// The comparison panel ComparPanel: row captions and units around ten columns Compar0..Compar9,
// each with the twelve value labels of one basket slot.
#pragma once

#include "compare/PanelColumn.h"
#include "sheet/CurveTables.h"

#include <QFrame>

#include <array>

class QLabel;
class QScrollBar;

namespace kestrova {

class ComparPanel : public QFrame {
    Q_OBJECT
public:
    enum Row { Servo, Couple, Vitesse, Position, Conso, ConsoMax, Fleche, Neutre, Poids, Prix, Test1, Test2, RowCount };
    // The measures against the maker's claims, in two rows under the columns.
    enum ClaimRow { CoupleAnnonce, VitesseAnnoncee, ClaimRowCount };

    // Placed on page 0 at (0, 154), 857 x 225, hidden. The claim rows lie below that height: the
    // panel scrolls to them (its scroll bar at the right edge, or the mouse wheel).
    explicit ComparPanel(QWidget* page);

    // Every value label of the ten columns emptied.
    void clear();
    // Column k (1..10) shows one basket servo.
    void fill(int k, const PanelColumn& column);

    // The value label of a row in column k (1..10), and the name it bears ("Couple55", "Test31").
    QLabel* valueLabel(int k, Row row) const { return m_values[k - 1][row]; }
    static QString valueLabelName(int k, Row row);
    // The voltage line under the name of column k (Alimentation0..9).
    QLabel* voltageLabel(int k) const { return m_voltages[k - 1]; }
    // The claim percentage of column k (CoupleAnnonce0..9, VitesseAnnoncee0..9).
    QLabel* claimLabel(int k, ClaimRow row) const { return m_claims[k - 1][row]; }
    QScrollBar* scrollBar() const { return m_scroll; }

    std::array<QFrame*, kSeriesCount> Compar{};

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QFrame* m_content = nullptr; // everything the panel shows, taller than the panel
    QScrollBar* m_scroll = nullptr;
    std::array<std::array<QLabel*, RowCount>, kSeriesCount> m_values{};
    std::array<std::array<QLabel*, ClaimRowCount>, kSeriesCount> m_claims{};
    std::array<QLabel*, kSeriesCount> m_voltages{};
};

} // namespace kestrova
