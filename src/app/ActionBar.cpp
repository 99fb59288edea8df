/*
 * Lays out three groups of controls in one row, each in its own nested layout that add selects by
 * the group's number.
 */
#include "app/ActionBar.h"

#include <QHBoxLayout>

namespace kestrova {

ActionBar::ActionBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BarreActions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(12);
    for (int i = 0; i < 3; ++i) {
        m_groups[i] = new QHBoxLayout;
        m_groups[i]->setSpacing(6);
        row->addLayout(m_groups[i]);
        // Stretches go only between groups, keeping the outer two at the edges.
        if (i < 2)
            row->addStretch(1);
    }
}

void ActionBar::add(Group group, QWidget* control)
{
    m_groups[static_cast<int>(group)]->addWidget(control);
}

} // namespace kestrova
