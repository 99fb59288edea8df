// Radio group: buttons stacked in a frame, one id per item.
#include "sheet/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kestrova {

RadioGroup::RadioGroup(const QString& name, const QStringList& items, QWidget* parent)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 1, 1, 1);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // The id is the item's position in the list, which lets itemIndex and setItemIndex work
        // directly with button ids.
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // With an empty list this finds no button, and itemIndex then gives -1.
    setItemIndex(0);
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index without a button leaves the current choice as it is. setChecked does not raise
    // idClicked, so clicked stays silent here.
    if (QAbstractButton* button = m_buttons->button(index))
        button->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

} // namespace kestrova
