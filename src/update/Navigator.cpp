/*
 * Drives a dataset from a row of ten buttons indexed by the Button enum. A press goes through
 * click, which runs the hook, then perform, then emits clicked. The buttons are not updated there:
 * the dataset's own signals call updateButtons, so they also follow moves and edits made
 * elsewhere.
 */
#include "update/Navigator.h"

#include "common/Messages.h"
#include "data/Dataset.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace kestrova {
namespace {

// Both arrays follow the order of the Button enum, as the loop index serves for all three. A new
// button needs an entry at the same place in each, and a higher kButtonCount.
const char* const kGlyphs[Navigator::kButtonCount] = {"|◀", "◀", "▶", "▶|", "+", "−", "▲", "✔", "✖", "↻"};
const char* const kNames[Navigator::kButtonCount]
    = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"};

} // namespace

Navigator::Navigator(Dataset& dataset, QWidget* parent) : QWidget(parent), m_dataset(dataset)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int b = 0; b < kButtonCount; ++b) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(kNames[b]));
        button->setText(QString::fromUtf8(kGlyphs[b]));
        button->setFixedSize(25, 25);
        // Reached with Tab and pressed with Space; a mouse click leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, [this, b] { click(Button(b)); });
        layout->addWidget(button);
        m_buttons[b] = button;
    }
    connect(&dataset, &Dataset::currentChanged, this, &Navigator::updateButtons);
    connect(&dataset, &Dataset::stateChanged, this, &Navigator::updateButtons);
    connect(&dataset, &Dataset::fieldChanged, this, &Navigator::updateButtons);
    // The dataset may already be open, in which case no signal would come to set the first state.
    updateButtons();
}

void Navigator::setVisibleButtons(const QList<Button>& buttons)
{
    for (int b = 0; b < kButtonCount; ++b)
        m_buttons[b]->setVisible(buttons.contains(Button(b)));
    // The width counts list entries, 25 pixels each: four buttons give 100. Name each button once.
    setFixedSize(25 * int(buttons.size()), 25);
}

bool Navigator::isButtonVisible(Button button) const
{
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false while
    // the page around it is not shown.
    return !m_buttons[button]->isHidden();
}

void Navigator::setHints(const QList<std::pair<Button, QString>>& hints)
{
    for (const auto& [button, hint] : hints)
        m_buttons[button]->setToolTip(hint);
}

void Navigator::updateButtons()
{
    const bool open = m_dataset.isOpen();
    const bool editing = m_dataset.isEditing();
    // Moving, editing and refreshing wait until the open row is posted or cancelled.
    const bool browsing = open && !editing;
    const bool empty = m_dataset.isEmpty();
    m_buttons[First]->setEnabled(browsing && !m_dataset.atFirst());
    m_buttons[Prior]->setEnabled(browsing && !m_dataset.atFirst());
    m_buttons[Next]->setEnabled(browsing && !empty && !m_dataset.atLast());
    m_buttons[Last]->setEnabled(browsing && !empty && !m_dataset.atLast());
    m_buttons[Insert]->setEnabled(open);
    // While editing, Delete stays available on an empty list too, since the first row may be open
    // without being saved.
    m_buttons[Delete]->setEnabled(open && (!empty || editing));
    m_buttons[Edit]->setEnabled(browsing);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(browsing);
}

void Navigator::click(Button button)
{
    // Runs before the action so that pending text reaches the row it was typed in. If it throws,
    // neither the action nor the signal follows.
    if (m_beforeAction)
        m_beforeAction(button);
    if (perform(button))
        Q_EMIT clicked(button);
}

bool Navigator::perform(Button button)
{
    switch (button) {
    case First:
        m_dataset.first();
        break;
    case Prior:
        m_dataset.prior();
        break;
    case Next:
        m_dataset.next();
        break;
    case Last:
        m_dataset.last();
        break;
    case Insert:
        m_dataset.append();
        break;
    case Delete:
        // Declining is no error: false only keeps clicked from being emitted. An empty question
        // deletes at once.
        if (!m_deleteQuestion.isEmpty() && !messages().confirm(m_deleteQuestion))
            return false;
        m_dataset.deleteRecord();
        break;
    // The state is tested as well as emptiness: a first row already being entered must not be
    // followed by a second append.
    case Edit:
        // Editing an empty list opens a new row instead.
        if (m_dataset.isEmpty() && !m_dataset.isEditing())
            m_dataset.append();
        else
            m_dataset.edit();
        break;
    case Post:
        m_dataset.post();
        break;
    case Cancel:
        m_dataset.cancel();
        break;
    case Refresh:
        m_dataset.requery();
        break;
    }
    return true;
}

} // namespace kestrova
