// Page 0 ("Fiches servos") on a window larger than its design size: its controls, placed at the
// design size, are moved and stretched so that the servo list takes the extra height (more rows)
// and the sheet and the charts the extra width. At the design size nothing moves.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace kestrova {

class GrowingPage : public QObject {
    Q_OBJECT
public:
    // page holds its controls at their design places now; list is the control that takes the
    // extra height; the controls in skipped place themselves.
    GrowingPage(QWidget* page, QWidget* list, const QList<QWidget*>& skipped);

    // The place of a control of the design rectangle design on a page larger by extra.
    static QRect placeOnLargerPage(QRect design, QSize extra, bool isList, int chartIndex, int chartCount);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();

    QWidget* m_page;
    QWidget* m_list;
    QSize m_designSize;
    QHash<QWidget*, QRect> m_designPlaces;
};

} // namespace kestrova
