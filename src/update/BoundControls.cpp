/*
 * Binds edit, memo, check box and combo box widgets to one field of a dataset's current row.
 * Dataset signals lead to showValue, which copies the field into the widget; user actions lead the
 * other way, through startEditing and a write. The edit and memo hold typed text as pending until
 * commitInput or discardInput, and showValue leaves the widget alone meanwhile. The check box and
 * combo box write at once and have no pending state. Each class must tell user changes from its
 * own, or showing a value would count as input.
 */
#include "update/BoundControls.h"

#include "data/Dataset.h"
#include "data/RecordEditing.h"

namespace kestrova {
namespace {

// Calls show whenever the row moves, changes state or the field changes.
template <typename Control>
void follow(Control* control, Dataset& dataset, const QString& field, void (Control::*show)())
{
    // The control is the context object of these connections, so they end when it is destroyed.
    QObject::connect(&dataset, &Dataset::currentChanged, control, show);
    QObject::connect(&dataset, &Dataset::stateChanged, control, show);
    QObject::connect(&dataset, &Dataset::fieldChanged, control, [control, field, show](const QString& name) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            (control->*show)();
    });
}

} // namespace

// Covers descendants at any depth, but not root itself. An error thrown by one commit ends the
// loop, leaving the controls after it still pending.
void commitPendingInput(QWidget* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // PendingInput is not a QObject, so findChildren cannot search for it; each widget is
        // tested by a cross cast instead.
        if (auto* input = dynamic_cast<PendingInput*>(widget))
            input->commitInput();
    }
}

void discardPendingInput(QWidget* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto* input = dynamic_cast<PendingInput*>(widget))
            input->discardInput();
    }
}

// --- BoundEdit -----------------------------------------------------------------------------------

BoundEdit::BoundEdit(Dataset& dataset, const QString& field, QWidget* parent)
    : QLineEdit(parent), m_dataset(dataset), m_field(field)
{
    setProperty("field", field);
    follow(this, dataset, field, &BoundEdit::showValue);
    // textEdited fires for typing but not for setText, so showValue does not mark the edit as
    // pending. The flag is set before startEditing so that a state change signalled from there
    // cannot overwrite the typed text.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_pending = true;
        startEditing(m_dataset);
    });
    connect(this, &QLineEdit::editingFinished, this, &BoundEdit::commitInput);
    showValue();
}

void BoundEdit::showValue()
{
    if (m_pending)
        return;
    // Hidden on a page of a shown window (the update page while the list is browsed), the edit
    // takes its text when it shows: a move in the servo list does not fill a page no one sees.
    m_stale = !isVisible() && window()->isVisible();
    if (m_stale)
        return;
    // Reached only with nothing pending and the edit either visible or in a window not yet shown,
    // where it is filled straight away.
    setText(m_dataset.editText(m_field));
    // Shows the beginning of a text longer than the edit.
    setCursorPosition(0);
}

void BoundEdit::showEvent(QShowEvent* event)
{
    // Qt marks a widget visible before sending its show event, so showValue now gets past its own
    // visibility test.
    if (m_stale)
        showValue();
    QLineEdit::showEvent(event);
}

void BoundEdit::commitInput()
{
    // Passing through the edit without typing ends here, so it writes nothing to the field.
    if (!m_pending)
        return;
    // Cleared before the write, since showValue does nothing while the flag is set, including when
    // it is called back from writeTyped.
    m_pending = false;
    writeTyped(m_dataset, m_field, text(), [this] { showValue(); });
    // Replaces the typed text with the field's own form of the value.
    showValue();
}

void BoundEdit::discardInput()
{
    // Must come before showValue, which would otherwise keep the typed text.
    m_pending = false;
    showValue();
}

// --- BoundMemo -----------------------------------------------------------------------------------

BoundMemo::BoundMemo(Dataset& dataset, const QString& field, QWidget* parent)
    : QPlainTextEdit(parent), m_dataset(dataset), m_field(field)
{
    setProperty("field", field);
    setTabChangesFocus(true);
    follow(this, dataset, field, &BoundMemo::showValue);
    // textChanged also fires for setPlainText, unlike the line edit's textEdited, so m_showing
    // marks the changes made by showValue.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        m_pending = true;
        startEditing(m_dataset);
    });
    showValue();
}

void BoundMemo::showValue()
{
    if (m_pending)
        return;
    // A hidden memo takes its text when it shows: a long memo then costs nothing to a move in
    // the servo list while the update page is not on screen.
    m_stale = !isVisible();
    if (m_stale)
        return;
    const QString value = m_dataset.editText(m_field);
    // Skips the refill when the text on screen would store as the same value. setPlainText would
    // reset the cursor and the undo history.
    if (value == memoTextToStore(toPlainText(), value))
        return;
    m_showing = true;
    setPlainText(value);
    m_showing = false;
}

void BoundMemo::commitInput()
{
    if (!m_pending)
        return;
    m_pending = false;
    // The current field value is passed along with the text so that memoTextToStore can compare
    // the two, as in showValue.
    writeTyped(
        m_dataset, m_field, memoTextToStore(toPlainText(), m_dataset.editText(m_field)), [this] { showValue(); });
}

void BoundMemo::discardInput()
{
    m_pending = false;
    showValue();
}

void BoundMemo::showEvent(QShowEvent* event)
{
    if (m_stale)
        showValue();
    QPlainTextEdit::showEvent(event);
}

// QPlainTextEdit has no editingFinished signal, so losing the focus takes its place.
void BoundMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    commitInput();
}

// --- BoundCheckBox -------------------------------------------------------------------------------

BoundCheckBox::BoundCheckBox(Dataset& dataset, const QString& field, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), m_dataset(dataset), m_field(field)
{
    setProperty("field", field);
    follow(this, dataset, field, &BoundCheckBox::showValue);
    // clicked fires for user clicks but not for setChecked, so showValue does not write back. The
    // box has already flipped by then, and the second callback can return it to the field's state.
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        writeOrShowAgain(
            [this, checked] {
                startEditing(m_dataset);
                m_dataset.setValue(m_field, checked);
            },
            [this] { showValue(); });
    });
    showValue();
}

void BoundCheckBox::showValue()
{
    setChecked(m_dataset.flag(m_field));
}

// --- BoundComboBox -------------------------------------------------------------------------------

BoundComboBox::BoundComboBox(
    Dataset& dataset, const QString& field, Dataset& lookup, const QString& lookupField, QWidget* parent)
    : QComboBox(parent), m_dataset(dataset), m_field(field), m_lookup(lookup), m_lookupField(lookupField)
{
    setProperty("field", field);
    setMaxVisibleItems(16);
    follow(this, dataset, field, &BoundComboBox::showValue);
    connect(&lookup, &Dataset::currentChanged, this, &BoundComboBox::fillEntries);
    // activated reports a user's choice only; index changes made in code do not reach this write.
    connect(this, &QComboBox::activated, this,
        [this](int index) { writeTyped(m_dataset, m_field, itemText(index), [this] { showValue(); }); });
    fillEntries();
}

void BoundComboBox::fillEntries()
{
    QStringList entries;
    const int column = m_lookup.fieldIndex(m_lookupField);
    // Lookup rows are numbered from 1. An unknown lookup field gives a negative column and thus an
    // empty list.
    for (int rec = 1; column >= 0 && rec <= m_lookup.recordCount(); ++rec)
        entries.append(Dataset::displayText(m_lookup.rowAt(rec).value(column), m_lookup.fieldDef(m_lookupField)));
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown.append(itemText(i));
    // Rebuilds only when the texts differ, so an ordinary move in the lookup dataset leaves the
    // items alone.
    if (shown != entries) {
        const QSignalBlocker blocker(this);
        clear();
        addItems(entries);
    }
    // Needed even without a rebuild; after one, clear has also lost the selection.
    showValue();
}

void BoundComboBox::showPopup()
{
    // Picks up lookup rows changed without a currentChanged signal since the last fill.
    fillEntries();
    QComboBox::showPopup();
}

void BoundComboBox::showValue()
{
    const QString value = m_dataset.text(m_field);
    const QSignalBlocker blocker(this);
    // An empty field selects nothing. findText matches the whole text and its case by default, so
    // a value differing only in case counts as missing.
    const int index = value.isEmpty() ? -1 : findText(value);
    setCurrentIndex(index);
    // A value missing from the lookup table is still shown.
    setPlaceholderText(index < 0 ? value : QString());
}

} // namespace kestrova
