#include "app/ServoListView.h"

#include "data/Dataset.h"
#include "export/CsvWriter.h"
#include "export/TableExports.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace kestrova {

ServoListView::ServoListView(Dataset& servos, QWidget* parent)
    : QTableView(parent), m_servos(servos), m_model(servos, servoListColumns())
{
    setObjectName(QStringLiteral("JvDBgrdData"));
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

    connect(&m_model, &DatasetTableModel::currentRowChanged, this, &ServoListView::showDatasetRow);
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { showDatasetRow(m_model.currentRow()); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_syncing || !current.isValid() || m_servos.isEditing())
            return;
        if (current.row() + 1 != m_servos.recNo())
            m_servos.moveTo(current.row() + 1);
    });
}

void ServoListView::showDatasetRow(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_syncing = true;
    const int column = std::max(currentIndex().column(), 0);
    // A move the grid made itself (Shift/Ctrl with the arrows or the mouse) keeps its selection;
    // a move from elsewhere selects the new current row alone.
    if (currentIndex().row() != row)
        selectionModel()->setCurrentIndex(m_model.index(row, column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(m_model.index(row, column));
    verticalHeader()->viewport()->update();
    m_syncing = false;
}

void ServoListView::focusInEvent(QFocusEvent* event)
{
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
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonReleased();
}

void ServoListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

} // namespace kestrova
