/*
 * Re-places a page's controls whenever the page is resized. The constructor records the page's
 * size and its children's rectangles once; the event filter then calls layOut, which computes each
 * place from those records and not from the current geometry, so successive resizes add up no
 * rounding error.
 */
#include "app/GrowingPage.h"

#include <QChartView>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace kestrova {
namespace {

// At the design size: the list ends here, the controls right of the sheet start here, and the
// charts stand side by side on the lowest band.
constexpr int kBelowListTop = 154;
constexpr int kRightColumnLeft = 850;
constexpr int kReachesRightColumn = 845;

} // namespace

GrowingPage::GrowingPage(QWidget* page, QWidget* list, const QList<QWidget*>& skipped)
    : QObject(page), m_page(page), m_list(list), m_designSize(page->size())
{
    // Direct children only: a deeper widget's geometry is relative to its own parent.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !skipped.contains(child))
            m_designPlaces.insert(child, child->geometry());
    }
    page->installEventFilter(this);
}

QRect GrowingPage::placeOnLargerPage(QRect design, QSize extra, bool isList, int chartIndex, int chartCount)
{
    QRect place = design;
    if (isList)
        return place.adjusted(0, 0, extra.width(), extra.height());
    if (design.top() >= kBelowListTop)
        place.translate(0, extra.height());
    // With 3 charts and 100 extra pixels, share is 33: the charts shift by 0, 33 and 66 and widen
    // by 33, 33 and 34.
    if (chartIndex >= 0 && chartCount > 0) {
        // The extra width shared out; the last chart takes what the division leaves.
        const int share = extra.width() / chartCount;
        const int left = design.left() + chartIndex * share;
        const int width
            = design.width() + (chartIndex == chartCount - 1 ? extra.width() - share * (chartCount - 1) : share);
        // setLeft keeps the right edge and so changes the width; setWidth must come after it.
        place.setLeft(left);
        place.setWidth(width);
    } else if (design.left() >= kRightColumnLeft) {
        // Tested before the stretching rule, which a control starting at 850 would also meet.
        place.translate(extra.width(), 0);
    } else if (design.left() + design.width() >= kReachesRightColumn) {
        place.setWidth(design.width() + extra.width());
    }
    return place;
}

bool GrowingPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        layOut();
    return QObject::eventFilter(watched, event);
}

void GrowingPage::layOut()
{
    // Clamped at zero: a page smaller than designed keeps the design places.
    const QSize extra(
        std::max(0, m_page->width() - m_designSize.width()), std::max(0, m_page->height() - m_designSize.height()));
    QList<QWidget*> charts;
    for (auto it = m_designPlaces.cbegin(); it != m_designPlaces.cend(); ++it) {
        if (qobject_cast<QChartView*>(it.key()))
            charts.append(it.key());
    }
    // The hash has no set order, so the charts are ranked by design left edge; indexOf below gives
    // -1 for other controls.
    std::sort(charts.begin(), charts.end(),
        [this](QWidget* a, QWidget* b) { return m_designPlaces[a].left() < m_designPlaces[b].left(); });
    for (auto it = m_designPlaces.cbegin(); it != m_designPlaces.cend(); ++it)
        it.key()->setGeometry(placeOnLargerPage(
            it.value(), extra, it.key() == m_list, int(charts.indexOf(it.key())), int(charts.size())));
}

} // namespace kestrova
