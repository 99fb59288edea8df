#pragma once

#include <QProxyStyle>

namespace kestrova {

// The program's style: the platform's own, drawing the same pixels, but
// - the frame of a tab widget and a scroll bar are drawn under a clip rectangle of the painter's
//   own, one rectangle of the area to paint at a time. Without one, Qt 6.4's raster engine draws a
//   pen line pixel by pixel as spans and hands them to its thread pool by batches of 64, waiting
//   for each (the frame of the window's pages alone took about 90 batches per paint); under a clip
//   rectangle it writes the pixels itself;
// - with the Fusion style, a section of a horizontal header is drawn from Fusion's picture of a
//   narrow section of the same kind: its plain columns, repeated, then the separator's two
//   columns. Fusion's own section is made of such columns (a gradient from top to bottom, lines
//   along the top and the bottom, the separator on the right), but it keeps a picture per width:
//   the list's 66 columns of many widths made about twenty of them at the first paint.
class ClippedPaintStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes `base` over.
    explicit ClippedPaintStyle(QStyle* base);

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawControl(
        ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;

private:
    bool m_fusion;
};

} // namespace kestrova
