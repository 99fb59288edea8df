#include "app/ClippedPaintStyle.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace kestrova {
namespace {

// Draws once per rectangle of the area the painter may paint (its paint engine's system clip),
// under that rectangle; every pixel lies in one rectangle only and is drawn as before. Drawn once
// as before where the painter is scaled or rotated, or paints without a system clip.
template <typename Draw> void drawByClipRectangles(QPainter* painter, Draw draw)
{
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform toDevice = painter->deviceTransform();
    QRegion area = engine ? engine->systemClip() : QRegion();
    if (area.isEmpty() || toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::round(toDevice.dx())
        || toDevice.dy() != std::round(toDevice.dy())) {
        draw();
        return;
    }
    area.translate(-int(toDevice.dx()), -int(toDevice.dy()));
    for (const QRect& rectangle : area) {
        painter->save();
        painter->setClipRect(rectangle, Qt::IntersectClip);
        draw();
        painter->restore();
    }
}

} // namespace

ClippedPaintStyle::ClippedPaintStyle(QStyle* base) : QProxyStyle(base) { }

void ClippedPaintStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameTabWidget)
        drawByClipRectangles(painter, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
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
