/*
 * Reads the manufacturer box and the grid cells, compiles them into a predicate and sets it on the
 * list. A menu entry, a manufacturer choice and Enter in the grid all end in Active_Filtre. The
 * applied filter and the quick search are kept as two predicates and joined each time the list is
 * filtered, so changing one leaves the other in force. The menu entries start hidden;
 * Charge_Filtre must run before they show and before Applique_Filtre has filters to copy.
 */
#include "filters/FilterBar.h"

#include "common/Messages.h"
#include "data/Dataset.h"
#include "filters/FilterText.h"
#include "filters/QuickSearch.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>

namespace kestrova {
namespace {

const QString kFilterFile = QStringLiteral("Filtres.txt");
const QString kFileMissing = QStringLiteral("Fichier Filtres.txt absent");
const QString kEmptyResult = QStringLiteral("Résultat de recherche vide, merci de modifier le filtre.");
const QString kCellTip = QStringLiteral("Condition sur la colonne au-dessus, par exemple « <= 30 », « > 2000 » "
                                        "ou un texte ; Entrée applique le filtre");

} // namespace

FilterBar::FilterBar(const FilterControls& controls, Dataset& list, std::function<void()> MEFAffichage, QObject* parent)
    : QObject(parent), m_controls(controls), m_list(list), m_refresh(std::move(MEFAffichage)),
      m_menu(new QMenu(controls.JvDBgrdFilter))
{
    // The actions are created once and later only renamed, shown or hidden, so the action at
    // position k - 1 stands for filter k. Filtre51Click relies on this order.
    m_menu->setObjectName("MenuFiltre");
    for (int k = 1; k <= kMaxFilters; ++k) {
        QAction* entry = m_menu->addAction(QStringLiteral("Filtre %1").arg(k));
        entry->setObjectName(QStringLiteral("Filtre%1").arg(k) + u'1');
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this, [this, entry] { Filtre51Click(entry); });
    }

    QTableWidget* grid = m_controls.JvDBgrdFilter;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
        [this, grid](const QPoint& at) { m_menu->popup(grid->viewport()->mapToGlobal(at)); });
    // Only cells that already have an item get the tip here; setCell gives it to the items it
    // creates.
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (QTableWidgetItem* cell = grid->item(0, c))
            cell->setToolTip(kCellTip);
    }
    m_controls.DBComboBox1->setToolTip(QStringLiteral("Fabricant : ne garder que ses servos"));
    QLabel* name = m_controls.StaticText1;
    name->setToolTip(QStringLiteral("clic droit : filtres enregistrés"));
    name->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(name, &QWidget::customContextMenuRequested, this,
        [this, name](const QPoint& at) { m_menu->popup(name->mapToGlobal(at)); });

    // Cell editors are children of the viewport: watching it lets Enter apply while editing.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);

    // activated() comes from the user only; the program's own selections stay silent.
    connect(m_controls.DBComboBox1, &QComboBox::activated, this, &FilterBar::DBComboBox1Change);
}

void FilterBar::Charge_Filtre()
{
    // The table and the entries are cleared before the read, so a failed load leaves no filter of
    // an earlier one.
    m_table = FilterTable{};
    const QList<QAction*> entries = m_menu->actions();
    for (QAction* entry : entries)
        entry->setVisible(false);

    const std::optional<FilterTable> loaded = loadFilterTable(kFilterFile);
    if (!loaded) {
        messages().information(kFileMissing);
        return;
    }
    m_table = *loaded;
    // loadFilterTable refuses more than kMaxFilters lines, so k - 1 stays within the actions made
    // by the constructor.
    for (int k = 1; k <= m_table.Nb_Filtres; ++k) {
        QAction* entry = entries[k - 1];
        // A single & in a menu text marks the shortcut letter; doubled, it shows as itself: "A&B"
        // is set as "A&&B".
        entry->setText(QString(m_table.field(k, 1)).replace(u'&', QLatin1String("&&")));
        entry->setVisible(true);
    }
}

// Setting the box and the cells applies nothing by itself; the one call at the end does. The name
// is taken even if the filter is then rejected. A k outside 1..20 reads as empty texts and so
// clears the name and the cells it writes.
void FilterBar::Applique_Filtre(int k)
{
    QComboBox* box = m_controls.DBComboBox1;
    // Entry 0 comes first so that a manufacturer missing from the box gives no condition rather
    // than keeping the previous choice.
    box->setCurrentIndex(0);
    m_controls.StaticText1->setVisible(m_controls.PageControl->currentIndex() == 0);
    m_controls.StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Exact comparison, case and blanks included; the last equal entry wins.
    const QString& manufacturer = m_table.field(k, 2);
    for (int i = 1; i < box->count(); ++i)
        if (box->itemText(i) == manufacturer)
            box->setCurrentIndex(i);

    // Field f goes to column f - 3: field 3 to column 0, field 20 to column 17. Column 18 has no
    // field and keeps its text.
    for (int f = 3; f <= kFilterFields; ++f)
        setCell(f - 3, m_table.field(k, f));
    // A condition left under a computed column would otherwise narrow the named filter.
    for (int c = 0; c < m_computed.size(); ++c)
        setCell(kFilterCells + c, QString());
    m_nomFiltre = m_table.field(k, 1);
    Active_Filtre();
}

void FilterBar::Active_Filtre()
{
    bool refresh = true;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard ends with this block, so the normal cursor is back before the message or the
        // refresh below.
        const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const QString text = Texte_Filtre();
        const std::optional<Dataset::Predicate> predicate = compileCriteria(text, criteriaFields(m_list));
        const std::optional<Dataset::Predicate> computed = computedPredicate();
        // This tests the optionals, not the predicates in them: an optional holding an empty
        // predicate means no condition and counts as success. The text and the predicate change
        // together or not at all.
        if (predicate && computed) {
            m_appliedText = text;
            m_appliedPredicate = bothHold(*predicate, *computed);
        } else {
            refresh = false; // the previous filter goes back in force, silently
        }
        m_list.setFilter(bothHold(m_appliedPredicate, m_searchPredicate));
    }
    // The count is taken after both predicates, so a quick search can also cause the empty-result
    // message. After a rejected text the list still moves to its first row, but m_refresh is not
    // called.
    if (m_list.recordCount() > 0) {
        m_list.first();
    } else {
        messages().plain(kEmptyResult);
        refresh = false;
    }
    if (refresh && m_refresh)
        m_refresh();
}

void FilterBar::setQuickSearch(const QString& text)
{
    // The applied predicate is not touched: an empty search gives an empty predicate, and bothHold
    // then returns the applied filter alone.
    m_searchPredicate = quickSearchPredicate(text, m_list);
    // Typing goes on: no message for an empty result. The list's row-change hook refreshes the
    // display, whose status text gives the count (0 included).
    m_list.setFilter(bothHold(m_appliedPredicate, m_searchPredicate), true);
}

QString FilterBar::Texte_Filtre() const
{
    const QComboBox* box = m_controls.DBComboBox1;
    // Index 0 is the empty entry and -1 means no selection; both give no manufacturer condition.
    const QString manufacturer = box->currentIndex() > 0 ? box->itemText(box->currentIndex()) : QString();
    const QTableWidget* grid = m_controls.JvDBgrdFilter;
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(0, c);
        cells << (item ? item->text() : QString());
    }
    // The namespace is needed because the member hides the free function of the same name. That
    // function stops at the shorter list, which leaves out the cells under the computed columns.
    return kestrova::Texte_Filtre(manufacturer, cells, filterCells(m_list));
}

std::optional<Dataset::Predicate> FilterBar::computedPredicate() const
{
    const QTableWidget* grid = m_controls.JvDBgrdFilter;
    QStringList texts;
    QList<FilterCell> cells;
    CriteriaFields fields;
    for (int c = 0; c < m_computed.size(); ++c) {
        const QTableWidgetItem* item = grid->item(0, kFilterCells + c);
        // Computed columns get made-up field names so that the same text builder and compiler
        // serve them. "<= 30" in the second one becomes "(Calcul2 <=30)", read from index 1 of the
        // row built below.
        const QString name = QStringLiteral("Calcul%1").arg(c + 1);
        texts.append(item ? item->text() : QString());
        cells.append({name, false});
        fields.append({name, FieldKind::Float, c});
    }
    std::optional<Dataset::Predicate> compiled = compileCriteria(kestrova::Texte_Filtre({}, texts, cells), fields);
    // Nothing (a cell was rejected) and an empty predicate (no condition) both go back as they
    // are, and no row is computed.
    if (!compiled || !*compiled)
        return compiled;
    // Only the columns whose cell holds a condition are computed; the others stay null.
    QList<GridColumn> asked;
    // An unused column keeps an empty place, so that column c is still found at values[c].
    for (int c = 0; c < m_computed.size(); ++c)
        asked.append(texts[c].trimmed().isEmpty() ? GridColumn{} : m_computed[c]);
    // The columns are copied, so new ones count only from the next Active_Filtre. The list is held
    // by reference and must outlive the predicate.
    return [compiled = *compiled, columns = std::move(asked), &list = m_list](const Dataset::RowView& row) {
        QVariantList values;
        values.reserve(columns.size());
        for (const GridColumn& column : columns)
            values.append(column.computed ? column.computed(list, row) : QVariant());
        return compiled(Dataset::RowView(values));
    };
}

void FilterBar::Filtre51Click(QAction* entry)
{
    const qsizetype position = m_menu->actions().indexOf(entry);
    // An action that is not in this menu has position -1 and is ignored.
    if (position >= 0)
        Applique_Filtre(int(position) + 1);
}

void FilterBar::DBComboBox1Change()
{
    Active_Filtre();
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == m_controls.JvDBgrdFilter->viewport()) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // The child may still be under construction at this event, so nothing is asked of it
        // beyond whether it is a widget.
        if (child->isWidgetType())
            child->installEventFilter(this);
        return false;
    }
    if (event->type() == QEvent::KeyPress)
        return grdFilterKeyDown(watched, event);
    return QObject::eventFilter(watched, event);
}

bool FilterBar::grdFilterKeyDown(QObject* watched, QEvent* event)
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The commit must come before Active_Filtre, which reads the cell items and not the open
    // editor.
    if (watched != m_controls.JvDBgrdFilter)
        commitOpenEditor(watched);
    Active_Filtre();
    return true;
}

void FilterBar::commitOpenEditor(QObject* editor)
{
    // The cell takes the edited text now, so the filter applied is the one on screen.
    QTableWidget* grid = m_controls.JvDBgrdFilter;
    // The view listens to this signal and writes the editor's text into its model before the emit
    // returns.
    if (QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(grid->currentIndex()))
        Q_EMIT delegate->commitData(static_cast<QWidget*>(editor));
}

void FilterBar::setCell(int column, const QString& text)
{
    QTableWidget* grid = m_controls.JvDBgrdFilter;
    // A column the grid does not have is skipped silently.
    if (grid->rowCount() < 1 || column >= grid->columnCount())
        return;
    QTableWidgetItem* item = grid->item(0, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setToolTip(kCellTip);
        // The grid takes ownership of the new item.
        grid->setItem(0, column, item);
    }
    item->setText(text);
}

} // namespace kestrova
