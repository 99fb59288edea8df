/*
 * Shows a window of kRows panels over a longer list of points, with m_top the index of the first
 * row shown. The dataset holds the data and the current position. Its signals lead to follow or
 * refresh, which redraw the panels, while typing, clicks and keys go back to it. Text being typed
 * belongs to m_pendingEdit until commitInput writes it or discardInput drops it, and refresh
 * leaves that cell alone. While the grid is not shown, updates only set m_stale.
 */
#include "update/PointGrid.h"

#include "data/Dataset.h"
#include "data/RecordEditing.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace kestrova {
namespace {

constexpr int kHeaderHeight = 16;
constexpr int kEditWidth = 46;
constexpr int kCheckWidth = 24;
// With six edits this is 6 × 46 + 2 × 24 + 4 = 328 pixels.
constexpr int kPanelWidth = PointGrid::kEdits * kEditWidth + 2 * kCheckWidth + 4;

// Same order as editFields() followed by checkFields(), since one column number serves all three.
const QStringList kHeaders
    = {QStringLiteral("Cple"), QStringLiteral("Vit"), QStringLiteral("Tps"), QStringLiteral("Conso"),
        QStringLiteral("Neutre"), QStringLiteral("Flèche"), QStringLiteral("1 °"), QStringLiteral("2 °")};

} // namespace

const QStringList& PointGrid::editFields()
{
    static const QStringList fields = {QStringLiteral("Couple"), QStringLiteral("Vitesse"), QStringLiteral("Temps"),
        QStringLiteral("Conso"), QStringLiteral("Neutre"), QStringLiteral("Fleche")};
    return fields;
}

const QStringList& PointGrid::checkFields()
{
    static const QStringList fields = {QStringLiteral("Test 1"), QStringLiteral("Test 2")};
    return fields;
}

PointGrid::PointGrid(Dataset& list, bool rowKeys, QWidget* parent) : QFrame(parent), m_list(list), m_rowKeys(rowKeys)
{
    setFrameShape(QFrame::StyledPanel);
    for (int c = 0; c < kHeaders.size(); ++c) {
        auto* header = new QLabel(kHeaders[c], this);
        // Edits are 46 pixels apart and checks 24: the first check, c = 6, starts at 2 + 276 =
        // 278. The 2 matches the frame's offset of 1 plus the cell's offset of 1 inside it.
        const int x = c < kEdits ? 2 + c * kEditWidth : 2 + kEdits * kEditWidth + (c - kEdits) * kCheckWidth;
        header->setGeometry(x, 1, c < kEdits ? kEditWidth : kCheckWidth, kHeaderHeight - 2);
        header->setAlignment(Qt::AlignCenter);
    }
    for (int r = 0; r < kRows; ++r) {
        Panel& panel = m_rows[r];
        panel.frame = new QFrame(this);
        panel.frame->setGeometry(1, kHeaderHeight + r * kRowHeight, kPanelWidth, kRowHeight);
        panel.frame->setAutoFillBackground(true);
        for (int c = 0; c < kEdits; ++c) {
            auto* edit = new QLineEdit(panel.frame);
            edit->setObjectName(QStringLiteral("%1_%2").arg(editFields()[c]).arg(r));
            edit->setGeometry(1 + c * kEditWidth, 1, kEditWidth - 1, kRowHeight - 2);
            edit->setAlignment(Qt::AlignRight);
            edit->installEventFilter(this);
            // textEdited comes from the user's input and not from setText, so refresh does not
            // mark cells as pending. The cell is marked before startEditing, because a refresh set
            // off by the change of state would otherwise overwrite the character just typed.
            connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                m_pendingEdit = edit;
                startEditing(m_list);
            });
            // Emitted on Enter and when focus leaves, thus before the next cell's FocusIn moves
            // the current row: the text goes to the row it was typed in.
            connect(edit, &QLineEdit::editingFinished, this, &PointGrid::commitInput);
            panel.edits[c] = edit;
        }
        for (int w = 0; w < 2; ++w) {
            auto* check = new QCheckBox(panel.frame);
            check->setObjectName(QStringLiteral("Test%1_%2").arg(w + 1).arg(r));
            check->setGeometry(1 + kEdits * kEditWidth + w * kCheckWidth + 5, 1, kCheckWidth - 5, kRowHeight - 2);
            check->installEventFilter(this);
            connect(check, &QCheckBox::clicked, this, [this, r, w](bool checked) {
                // The value is written to the current record, so the clicked row has to become
                // current first.
                goToPanel(r);
                startEditing(m_list);
                m_list.setValue(checkFields()[w], checked);
            });
            panel.checks[w] = check;
        }
    }
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setGeometry(kPanelWidth + 2, kHeaderHeight, 16, kRows * kRowHeight);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_top = value;
        refresh();
    });
    setFixedSize(kPanelWidth + 20, kHeaderHeight + kRows * kRowHeight + 2);

    // A move or a change of state brings the current row into view. A changed field only redraws,
    // so a view scrolled elsewhere stays put.
    connect(&list, &Dataset::currentChanged, this, &PointGrid::follow);
    connect(&list, &Dataset::stateChanged, this, &PointGrid::follow);
    connect(&list, &Dataset::fieldChanged, this, &PointGrid::refresh);
    follow();
}

bool PointGrid::isShown() const
{
    // Asks whether the grid would be visible once its window is, so a hidden page counts as not
    // shown but a window not yet opened does not.
    return isVisibleTo(window());
}

void PointGrid::follow()
{
    if (!isShown()) {
        m_stale = true;
        return;
    }
    scrollToCurrent();
    refresh();
}

// A grid on a page that is not shown (the servo list moving under page 0) is brought up to date
// when its page appears, not on every move.
void PointGrid::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (m_stale)
        follow();
}

int PointGrid::shownCount() const
{
    // A row being inserted is not yet in the record count but needs a panel.
    return m_list.recordCount() + (m_list.state() == Dataset::State::Insert ? 1 : 0);
}

int PointGrid::currentIndex() const
{
    // The new row is drawn after the last record: with 5 records, its index is 5. Otherwise
    // recNo() counts from 1 and the panels from 0.
    if (m_list.state() == Dataset::State::Insert)
        return m_list.recordCount();
    return m_list.recNo() - 1;
}

int PointGrid::currentPanel() const
{
    const int panel = currentIndex() - m_top;
    // Callers should test for a negative result, not for -1: row 3 with m_top at 5 gives -2.
    return (currentIndex() >= 0 && panel < kRows) ? panel : -1;
}

void PointGrid::scrollToCurrent()
{
    const int current = currentIndex();
    int top = m_top;
    if (current >= 0 && current < top)
        top = current;
    // Scrolls just far enough. If ten rows fit, row 12 seen from top 0 gives 12 - 10 + 1 = 3,
    // which puts it last in view.
    if (current >= top + kRows)
        top = current - kRows + 1;
    // After deletions the old top may lie too far down; this avoids blank panels at the end when
    // there are rows above to show. A list shorter than the view gives 0.
    top = std::clamp(top, 0, std::max(0, shownCount() - kRows));
    // Changing the range or the value would call the scroll handler, which redraws before m_top
    // and the scroll bar agree.
    const QSignalBlocker blocker(m_scroll);
    m_scroll->setRange(0, std::max(0, shownCount() - kRows));
    m_scroll->setPageStep(kRows);
    m_scroll->setValue(top);
    m_top = top;
}

void PointGrid::refresh()
{
    if (!isShown()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const int shown = shownCount();
    const int current = currentIndex();
    for (int r = 0; r < kRows; ++r) {
        Panel& panel = m_rows[r];
        const int index = m_top + r;
        // An empty list still offers one panel to type the first point into.
        const bool visible = index < shown || (shown == 0 && r == 0);
        panel.frame->setVisible(visible);
        if (!visible)
            continue;
        const bool isCurrent = index == current || (shown == 0 && r == 0);
        panel.frame->setBackgroundRole(isCurrent ? QPalette::AlternateBase : QPalette::Window);
        panel.frame->setFrameShape(isCurrent ? QFrame::Box : QFrame::NoFrame);
        // The row being edited is read from the dataset's edit values, the others from their
        // stored records, so changes not yet posted show in their own row only.
        const bool fromBuffer = index == current && m_list.isEditing();
        const Dataset::RowView row = m_list.rowAt(index + 1);
        auto valueOf = [&](const QString& field) {
            if (fromBuffer)
                return m_list.value(field);
            const int column = m_list.fieldIndex(field);
            return column >= 0 ? row.value(column) : QVariant();
        };
        for (int c = 0; c < kEdits; ++c) {
            QLineEdit* edit = panel.edits[c];
            // The user is still typing here: setting the text would replace the input and move the
            // cursor.
            if (edit == m_pendingEdit)
                continue;
            const QString& field = editFields()[c];
            edit->setText(Dataset::displayText(valueOf(field), m_list.fieldDef(field)));
            // Shows the start of a number too long for the cell rather than its end.
            edit->setCursorPosition(0);
        }
        for (int w = 0; w < 2; ++w) {
            const QVariant value = valueOf(checkFields()[w]);
            const QSignalBlocker blocker(panel.checks[w]);
            // A test never filled in is null and shows unticked, like false.
            panel.checks[w]->setChecked(!value.isNull() && value.toBool());
        }
    }
}

int PointGrid::panelOf(QObject* widget, int* column) const
{
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kEdits; ++c) {
            if (m_rows[r].edits[c] == widget) {
                if (column)
                    *column = c;
                return r;
            }
        }
        for (int w = 0; w < 2; ++w) {
            if (m_rows[r].checks[w] == widget) {
                if (column)
                    *column = kEdits + w;
                return r;
            }
        }
    }
    return -1;
}

void PointGrid::goToPanel(int panel)
{
    const int index = m_top + panel;
    // The row being inserted and the panel of an empty list have no record to move to. Staying put
    // when already current avoids a needless move.
    if (index == currentIndex() || index >= m_list.recordCount())
        return;
    m_list.moveTo(index + 1);
}

void PointGrid::commitInput()
{
    QLineEdit* edit = m_pendingEdit;
    if (!edit)
        return;
    // Cleared before writing, so that a second call made meanwhile, for instance by focus leaving
    // the cell, finds nothing to write, and the refresh can show the value as the dataset formats
    // it.
    m_pendingEdit = nullptr;
    int column = 0;
    panelOf(edit, &column);
    writeTyped(m_list, editFields()[column], edit->text(), [this] { refresh(); });
    refresh();
}

void PointGrid::discardInput()
{
    // Drops only the text of the cell. Values already written to the open row remain, and so does
    // its editing state.
    m_pendingEdit = nullptr;
    refresh();
}

void PointGrid::focusCurrent(int column)
{
    const int panel = currentPanel();
    if (panel < 0)
        return;
    if (column < kEdits)
        m_rows[panel].edits[column]->setFocus();
    else
        m_rows[panel].checks[column - kEdits]->setFocus();
}

bool PointGrid::handleKey(QWidget* cell, QKeyEvent* key)
{
    int column = 0;
    panelOf(cell, &column);
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_V:
        // In a cell being typed in, Ctrl+V stays the field's own paste; elsewhere it adds whole
        // points.
        if (!control || !m_pasteHandler || cell == m_pendingEdit)
            return false;
        m_pasteHandler();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The text must be written before the move, or it would end up in the neighbouring row.
        // The column is kept, so the focus goes straight up or down.
        commitInput();
        key->key() == Qt::Key_Up ? m_list.prior() : m_list.next();
        focusCurrent(column);
        return true;
    case Qt::Key_Insert:
        // Without row keys, Insert is still swallowed, as is Ctrl+Delete below; nothing else acts
        // on them.
        if (m_rowKeys) {
            commitInput();
            m_list.append();
            focusCurrent(0);
        }
        return true;
    case Qt::Key_Delete:
        // Plain Delete is left to the cell, where it erases a character.
        if (!control)
            return false;
        if (m_rowKeys) {
            // The row is going away, so its pending text is dropped instead of written.
            discardInput();
            m_list.deleteRecord();
            focusCurrent(column);
        }
        return true;
    default:
        return false;
    }
}

bool PointGrid::eventFilter(QObject* watched, QEvent* event)
{
    const int panel = panelOf(watched);
    if (panel < 0)
        return QFrame::eventFilter(watched, event);
    // The event still goes on to the cell. Focus set by focusCurrent also passes here, but that
    // row is already current and goToPanel does nothing.
    if (event->type() == QEvent::FocusIn)
        goToPanel(panel);
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    return QFrame::eventFilter(watched, event);
}

void PointGrid::wheelEvent(QWheelEvent* event)
{
    // The wheel moves the view through the scroll bar and leaves the current record where it is.
    QCoreApplication::sendEvent(m_scroll, event);
}

} // namespace kestrova
