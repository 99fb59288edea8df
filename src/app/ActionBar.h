// The row of page-0 actions in the free band under the charts: finding servos on the left,
// taking data out in the middle, choosing a servo for a model on the right.
#pragma once

#include <QWidget>

class QHBoxLayout;

namespace kestrova {

class ActionBar : public QWidget {
    Q_OBJECT
public:
    enum class Group { Search, DataOut, Advisor };

    explicit ActionBar(QWidget* parent = nullptr);
    // Adds a control at the end of its group.
    void add(Group group, QWidget* control);

private:
    QHBoxLayout* m_groups[3];
};

} // namespace kestrova
