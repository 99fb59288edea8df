// A framed group of radio buttons with an item index, as the chart options use them.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace kestrova {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& name, const QStringList& items, QWidget* parent);

    int itemIndex() const;
    void setItemIndex(int index); // does not count as a click
    QRadioButton* item(int index) const;

Q_SIGNALS:
    // The user clicked an item.
    void clicked(int index);

private:
    QButtonGroup* m_buttons;
};

} // namespace kestrova
