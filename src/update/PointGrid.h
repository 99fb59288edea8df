// The grid of measurement points of one set: 13 panels shown at once, one per point, each with
// six edits and two check boxes bound to the point's fields; the current point's panel is
// highlighted and typing into it edits that point.
#pragma once

#include "update/BoundControls.h"

#include <QFrame>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QScrollBar;

namespace kestrova {

class Dataset;

class PointGrid : public QFrame, public PendingInput {
    Q_OBJECT
public:
    static constexpr int kRows = 13;
    static constexpr int kEdits = 6;
    static constexpr int kRowHeight = 21;

    // rowKeys: Insert and Ctrl+Insert append a point, Ctrl+Delete deletes the current one
    // without confirmation; without it the grid refuses these keys.
    PointGrid(Dataset& list, bool rowKeys, QWidget* parent = nullptr);

    static const QStringList& editFields(); // Couple ... Fleche
    static const QStringList& checkFields(); // "Test 1", "Test 2"

    QLineEdit* edit(int row, int column) const { return m_rows[row].edits[column]; }
    QCheckBox* check(int row, int which) const { return m_rows[row].checks[which]; }
    // The first point shown (0-based index into the list).
    int topIndex() const { return m_top; }
    // The panel of the current point, -1 when it is not shown.
    int currentPanel() const;

    // Puts the focus on a cell (0..7, edits then check boxes) of the current point, if shown.
    void focusCurrent(int column);

    // Ctrl+V in a cell that is not being typed runs handler (pasting whole points); in a cell
    // being typed it pastes into the cell.
    void setPasteHandler(std::function<void()> handler) { m_pasteHandler = std::move(handler); }

    void commitInput() override;
    void discardInput() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Panel {
        QFrame* frame = nullptr;
        std::array<QLineEdit*, kEdits> edits{};
        std::array<QCheckBox*, 2> checks{};
    };

    int shownCount() const; // points, plus the new one while inserting
    int currentIndex() const; // index of the current point, -1 when none
    bool isShown() const;
    void follow(); // scrolls to the current point and refreshes
    void refresh();
    void scrollToCurrent();
    void goToPanel(int panel);
    bool handleKey(QWidget* cell, QKeyEvent* key);
    int panelOf(QObject* widget, int* column = nullptr) const;

    Dataset& m_list;
    bool m_rowKeys;
    std::array<Panel, kRows> m_rows;
    QScrollBar* m_scroll;
    int m_top = 0;
    QLineEdit* m_pendingEdit = nullptr;
    std::function<void()> m_pasteHandler;
    bool m_stale = false; // a change came while the grid was not shown
};

} // namespace kestrova
