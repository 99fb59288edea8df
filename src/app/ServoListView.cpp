/*
 * Shows the servo dataset in a grid and keeps two current rows in step: the dataset's record,
 * counted from 1, and the view's index, counted from 0. A move in the grid reaches the dataset
 * through the selection model's signal; a move of the dataset comes back through the model's
 * signal to showDatasetRow, and m_syncing keeps the second from setting off the first. Sorting is
 * left to the dataset, whose order the header arrow only reflects. Keys and mouse buttons are
 * turned into signals, on release for Enter and the right button.
 */
#include "app/ServoListView.h"

#include "data/Dataset.h"
#include "export/CsvWriter.h"
#include "export/TableExports.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <utility>

namespace kestrova {
namespace {

// Draws a basket servo's series colour as a band at the left of its manufacturer cell.
class BasketMarkDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the dataset, which must therefore outlive the delegate.
    BasketMarkDelegate(const Dataset& servos, QObject* parent) : QStyledItemDelegate(parent), m_servos(servos) { }
    std::function<QColor(qint64)> markOf;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without a markOf function, or when it gives an invalid colour, the cell is painted as in
        // the other columns.
        const QColor colour = markOf ? markAt(index.row()) : QColor();
        if (!colour.isValid())
            return QStyledItemDelegate::paint(painter, option, index);
        // The row's background over the whole cell, the text after the band.
        QStyleOptionViewItem background(option);
        // initStyleOption fills in the cell's text, so the text can only be cleared after it;
        // cleared earlier, it would come back and be drawn under the band.
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget* view = option.widget;
        (view ? view->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);
        // Copied from the untouched option, not from the background, because the base paint fills
        // in the text itself. The text area starts 12 pixels in: 1 before the band, 9 for the band
        // and 2 blank ones after it.
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + kBandWidth + 3);
        QStyledItemDelegate::paint(painter, shifted, index);
        const QRect band(option.rect.left() + 1, option.rect.top() + 2, kBandWidth, option.rect.height() - 4);
        painter->save();
        painter->setPen(QColor(0x40, 0x40, 0x40));
        painter->setBrush(colour);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, hence
        // the -1. In a cell 17 pixels high the band then covers exactly 9 x 13 pixels.
        painter->drawRect(band.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    static constexpr int kBandWidth = 9;

    QColor markAt(int row) const
    {
        // The field is looked up at each painting, so a dataset reopened with other fields needs
        // no notice here. A list without an Id field, or a row past the last record, gives an
        // invalid colour and so no mark.
        const int idField = m_servos.fieldIndex(QStringLiteral("Id"));
        if (idField < 0 || row >= m_servos.recordCount())
            return {};
        return markOf(m_servos.rowAt(row + 1).value(idField).toLongLong());
    }

    const Dataset& m_servos;
};

} // namespace

ServoListView::ServoListView(Dataset& servos, QWidget* parent)
    : QTableView(parent), m_servos(servos), m_model(servos, servoListColumns())
{
    setObjectName(QStringLiteral("JvDBgrdData"));
    // Must come before the connection to selectionModel() below: setModel gives the view a new
    // selection model, and a connection made to an earlier one would no longer hear the grid's
    // moves.
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setFixedHeight(17);
    horizontalHeader()->setHighlightSections(false);
    const auto& columns = m_model.columns();
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
    // The view does not take ownership of a column's delegate, so the parent given here is what
    // deletes it. setBasketMark casts column 0's delegate to this type unchecked: the two must
    // change together.
    setItemDelegateForColumn(0, new BasketMarkDelegate(servos, this));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicatorClearable(true);
    // Section -1 shows no arrow, for a list that is not sorted on one of its columns.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setToolTip(
        QStringLiteral("Clic sur un titre : trier sur cette colonne (un second clic inverse l'ordre)"));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ServoListView::sortOnColumn);

    connect(&m_model, &DatasetTableModel::currentRowChanged, this, &ServoListView::showDatasetRow);
    // A reset makes the view drop its current index and selection, so both the arrow and the
    // current row are set again from the dataset.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        showSortIndicator();
        showDatasetRow(m_model.currentRow());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Ignores the moves showDatasetRow makes itself, and leaves the record where it is while
        // it is being edited.
        if (m_syncing || !current.isValid() || m_servos.isEditing())
            return;
        // Grid row 4 is record 5. The comparison avoids a move to the record that is already
        // current.
        if (current.row() + 1 != m_servos.recNo())
            m_servos.moveTo(current.row() + 1);
    });
}

void ServoListView::setBasketMark(std::function<QColor(qint64 id)> markOf)
{
    static_cast<BasketMarkDelegate*>(itemDelegateForColumn(0))->markOf = std::move(markOf);
    viewport()->update();
}

void ServoListView::basketChanged()
{
    viewport()->update();
}

void ServoListView::sortOnColumn(int column)
{
    if (column < 0 || column >= m_model.columns().size())
        return;
    const GridColumn& shown = m_model.columns()[column];
    // A computed column is recognised by its key name, a stored one by its field number. The test
    // for orderField() >= 0 matters: with no stored order, a negative number could otherwise equal
    // that of a field the dataset lacks.
    const bool sortedOnIt = shown.computed
        ? m_servos.orderKeyName() == shown.field
        : m_servos.orderField() >= 0 && m_servos.orderField() == m_servos.fieldIndex(shown.field);
    // Only a column already sorted upwards is reversed; the clicks on one title thus give
    // ascending, descending, then ascending again.
    const bool reverse = sortedOnIt && m_servos.orderDirection() == Qt::AscendingOrder;
    orderOn(shown, reverse ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool ServoListView::orderOn(const GridColumn& column, Qt::SortOrder direction)
{
    if (column.computed) {
        // The key function holds its own copy of the column's compute function, so it does not
        // depend on the column reference after this call. It does use this view's m_servos through
        // the captured pointer.
        m_servos.setOrderByKey(
            column.field, [this, compute = column.computed](const RowView& row) { return compute(m_servos, row); },
            direction);
    } else {
        const int field = m_servos.fieldIndex(column.field);
        if (field < 0)
            return false;
        m_servos.setOrder(field, direction);
    }
    showSortIndicator();
    return true;
}

UserSettings::ListOrder ServoListView::listOrder() const
{
    // A computed column is kept under its name, which no field of the list bears.
    if (!m_servos.orderKeyName().isEmpty())
        return {m_servos.orderKeyName(), m_servos.orderDirection()};
    if (m_servos.orderField() < 0)
        return {};
    return {m_servos.fieldNames().value(m_servos.orderField()), m_servos.orderDirection()};
}

void ServoListView::setListOrder(const UserSettings::ListOrder& order)
{
    if (order.field.isEmpty())
        return;
    // A name that matches no column, or whose field the dataset lacks, leaves the present order
    // alone.
    for (const GridColumn& column : m_model.columns()) {
        if (column.field == order.field && orderOn(column, order.direction))
            return;
    }
}

void ServoListView::showSortIndicator()
{
    int section = -1;
    const auto& columns = m_model.columns();
    for (int i = 0; i < columns.size(); ++i) {
        const bool storedOrder
            = m_servos.orderField() >= 0 && m_servos.fieldIndex(columns[i].field) == m_servos.orderField();
        if (storedOrder || (columns[i].computed && columns[i].field == m_servos.orderKeyName()))
            section = i;
    }
    // Setting the arrow must not announce itself as a change of sort order, since it only reports
    // the order the dataset already has.
    QSignalBlocker blocker(horizontalHeader());
    horizontalHeader()->setSortIndicator(section, m_servos.orderDirection());
}

void ServoListView::showDatasetRow(int row)
{
    // Also covers an empty list, where there is no row to show.
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_syncing = true;
    // The current column is -1 when the grid has no current cell; column 0 is then used. Otherwise
    // the column is kept, so that the grid does not jump sideways.
    const int column = std::max(currentIndex().column(), 0);
    // A move the grid made itself (Shift/Ctrl with the arrows or the mouse) keeps its selection;
    // a move from elsewhere selects the new current row alone.
    if (currentIndex().row() != row)
        selectionModel()->setCurrentIndex(
            m_model.index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(m_model.index(row, column));
    verticalHeader()->viewport()->update();
    m_syncing = false;
}

void ServoListView::focusInEvent(QFocusEvent* event)
{
    // Forgets an Enter pressed here but released elsewhere, which would otherwise pair with a
    // later release that has no press of its own.
    m_enterPressed = false;
    QTableView::focusInEvent(event);
    Q_EMIT entered();
}

void ServoListView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        QGuiApplication::clipboard()->setText(selectionText());
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Enter is kept from QTableView; enterReleased follows when the key comes up.
        m_enterPressed = true;
        return;
    }
    QTableView::keyPressEvent(event);
}

QString ServoListView::selectionText() const
{
    QList<int> records;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (index.row() < m_servos.recordCount())
            records.append(index.row() + 1);
    // The selection model lists rows in no promised order. Rows 4 and 1 selected become records 2
    // and 5, in the order of the list.
    std::sort(records.begin(), records.end());
    if (records.isEmpty() && m_servos.recNo() > 0)
        records.append(m_servos.recNo());
    return tabSeparatedText(servoListTable(m_servos, shownColumns(), records));
}

QList<GridColumn> ServoListView::shownColumns() const
{
    QList<GridColumn> columns;
    for (int c = 0; c < m_model.columns().size(); ++c)
        if (!isColumnHidden(c))
            columns.append(m_model.columns()[c]);
    return columns;
}

void ServoListView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Only a key pressed here: Enter pressed in a filter cell moves the focus to the list,
        // where the key comes up.
        if (std::exchange(m_enterPressed, false))
            Q_EMIT enterReleased();
        return;
    }
    QTableView::keyReleaseEvent(event);
}

void ServoListView::mousePressEvent(QMouseEvent* event)
{
    // The right button puts the current servo in the basket: it must not move the current row.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void ServoListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class sees the release first, so its own mouse handling is finished before a
    // receiver of the signal acts.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonReleased();
}

void ServoListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // This signal without parameters hides the base class's doubleClicked(const QModelIndex&),
    // which the call above may emit as well.
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace kestrova
