// The servo list `JvDBgrdData`: its 20 columns with titles and widths, and the grid that keeps its
// current row in step with the servo list dataset.
#pragma once

#include "common/UserSettings.h"
#include "data/ServoListColumns.h"

#include <QTableView>

#include <functional>

namespace kestrova {

class Dataset;

class ServoListView : public QTableView {
    Q_OBJECT
public:
    ServoListView(Dataset& servos, QWidget* parent);
    DatasetTableModel& listModel() { return m_model; }
    // The selected rows (the current one when none is selected) as tab-separated text with a
    // header line: what Ctrl+C puts on the clipboard.
    QString selectionText() const;
    // The columns the list shows now ("Commercialisé" only in update mode), in order.
    QList<GridColumn> shownColumns() const;

    // The colour that marks a servo of the basket (its series colour), invalid for the others.
    void setBasketMark(std::function<QColor(qint64 id)> markOf);
    // Repaints the marks after the basket changed.
    void basketChanged();
    // A click on a column title: sorts on that column, a second click reverses the order.
    void sortOnColumn(int column);
    // The order kept between runs: on one of the list's columns, or the query's order.
    UserSettings::ListOrder listOrder() const;
    void setListOrder(const UserSettings::ListOrder& order);

Q_SIGNALS:
    void entered(); // gained the focus
    void doubleClicked();
    void enterReleased(); // Enter key released, any modifier, after it was pressed here
    void rightButtonReleased();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showDatasetRow(int row);
    void showSortIndicator();
    // Sorts on a column of the list (a field or a computed column); false when the list has no such field.
    bool orderOn(const GridColumn& column, Qt::SortOrder direction);

    Dataset& m_servos;
    DatasetTableModel m_model;
    bool m_syncing = false;
    bool m_enterPressed = false;
};

} // namespace kestrova
