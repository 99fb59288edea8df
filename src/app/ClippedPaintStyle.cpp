#include "app/ClippedPaintStyle.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

// The painter moves what it draws by whole device pixels only: no scale, no rotation, no fraction.
bool movesByWholePixels(const QPainter* painter)
{
    const QTransform toDevice = painter->deviceTransform();
    return toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::round(toDevice.dx())
        && toDevice.dy() == std::round(toDevice.dy());
}

// Draws once per rectangle of the area the painter may paint (its paint engine's system clip),
// under that rectangle; every pixel lies in one rectangle only and is drawn as before. Drawn once
// as before where the painter is scaled or rotated, or paints without a system clip.
template <typename Draw> void drawByClipRectangles(QPainter* painter, Draw draw)
{
    const QPaintEngine* engine = painter->paintEngine();
    QRegion area = engine ? engine->systemClip() : QRegion();
    if (area.isEmpty() || !movesByWholePixels(painter)) {
        draw();
        return;
    }
    const QTransform toDevice = painter->deviceTransform();
    area.translate(-int(toDevice.dx()), -int(toDevice.dy()));
    for (const QRect& rectangle : area) {
        painter->save();
        painter->setClipRect(rectangle, Qt::IntersectClip);
        draw();
        painter->restore();
    }
}

} // namespace

ClippedPaintStyle::ClippedPaintStyle(QStyle* base)
    : QProxyStyle(base), m_fusion(baseStyle()->name() == QLatin1String("fusion"))
{
}

void ClippedPaintStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameTabWidget)
        drawByClipRectangles(painter, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ClippedPaintStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    const QRect rect = option->rect;
    if (element != CE_HeaderSection || !m_fusion || !header || header->orientation != Qt::Horizontal
        || option->direction != Qt::LeftToRight || rect.width() < 3 || !movesByWholePixels(painter)
        || painter->device()->devicePixelRatio() != 1.0) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The platform's section, as wide as its separator and a run of plain columns.
    constexpr int kRun = 32;
    QStyleOptionHeaderV2 narrow;
    if (const auto* header2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(option))
        narrow = *header2;
    else
        static_cast<QStyleOptionHeader&>(narrow) = *header;
    narrow.rect = QRect(0, 0, kRun + 2, rect.height());
    const QString key = QStringLiteral("kestrova-header-section-%1-%2-%3-%4-%5")
                            .arg(option->palette.cacheKey())
                            .arg(int(option->state))
                            .arg(int(header->position))
                            .arg(rect.height())
                            .arg(int(narrow.isSectionDragTarget));
    QPixmap section;
    if (!QPixmapCache::find(key, &section)) {
        section = QPixmap(narrow.rect.size());
        section.fill(Qt::transparent);
        QPainter sectionPainter(&section);
        QProxyStyle::drawControl(element, &narrow, &sectionPainter, widget);
        sectionPainter.end();
        QPixmapCache::insert(key, section);
    }
    const int plain = rect.width() - 2;
    for (int x = 0; x < plain; x += kRun)
        painter->drawPixmap(
            QPoint(rect.left() + x, rect.top()), section, QRect(0, 0, std::min(kRun, plain - x), rect.height()));
    painter->drawPixmap(QPoint(rect.left() + plain, rect.top()), section, QRect(kRun, 0, 2, rect.height()));
}

void ClippedPaintStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar)
        drawByClipRectangles(painter, [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace kestrova
