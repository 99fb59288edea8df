#include "sheet/ChartFrame.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QPainter>

#include <cmath>

namespace kestrova {
namespace {

// The colours of Qt Charts' light theme, so that the frame matches the rest of the chart.
const QColor kGridColour(0xe2, 0xe2, 0xe2);
const QColor kAxisColour(0xd6, 0xd6, 0xd6);
const QColor kTextColour(0x40, 0x40, 0x44);

constexpr double kLabelGap = 5; // between a label and its axis line
constexpr double kTitleGap = 2; // between the bottom labels and the title

// A one-pixel line is sharp on the pixel grid when it runs along a pixel's middle.
double crisp(double position)
{
    return std::floor(position) + 0.5;
}

} // namespace

ChartFrame::ChartFrame(QChart* chart) : QGraphicsItem(chart), m_chart(chart)
{
    m_labelFont = chart->font();
    m_labelFont.setPointSize(7);
    m_titleFont = m_labelFont;
    m_titleFont.setPointSize(8);
    // Under the series and the chart's other items.
    setZValue(-1);
}

void ChartFrame::setBottomAxis(double max, const QList<AxisLabel>& labels)
{
    m_bottom = {max, labels};
    update();
}

void ChartFrame::setLeftAxis(double max, const QList<AxisLabel>& labels)
{
    const bool widthMayChange = labels != m_left.labels;
    m_left = {max, labels};
    if (widthMayChange)
        relayout();
    update();
}

void ChartFrame::setBottomTitle(const QString& title)
{
    m_title = title;
    relayout();
}

void ChartFrame::setMargins(const QMarginsF& margins)
{
    m_margins = margins;
    relayout();
}

void ChartFrame::relayout()
{
    const QFontMetricsF labels(m_labelFont);
    const QFontMetricsF title(m_titleFont);
    double leftRoom = 0;
    for (const AxisLabel& label : m_left.labels)
        leftRoom = std::max(leftRoom, labels.horizontalAdvance(label.text));
    leftRoom += kLabelGap + 2;
    const double bottomRoom = kLabelGap + labels.height() + (m_title.isEmpty() ? 0 : kTitleGap + title.height()) + 2;
    // A bottom label on the right edge is centred there: half of the widest one must fit.
    const double rightRoom = std::max(m_margins.right(), labels.horizontalAdvance(QStringLiteral("00 000")) / 2);
    // With its axes hidden, the chart's plot area is what its margins leave.
    const QMargins margins(int(std::ceil(m_margins.left() + leftRoom)), int(std::ceil(m_margins.top())),
        int(std::ceil(rightRoom)), int(std::ceil(m_margins.bottom() + bottomRoom)));
    if (margins != m_chart->margins())
        m_chart->setMargins(margins);
    update();
}

void ChartFrame::chartChanged()
{
    prepareGeometryChange();
    update();
}

double ChartFrame::xOf(const QRectF& plot, double value) const
{
    return plot.left() + value / (m_bottom.max > 0 ? m_bottom.max : 1) * plot.width();
}

double ChartFrame::yOf(const QRectF& plot, double value) const
{
    return plot.bottom() - value / (m_left.max > 0 ? m_left.max : 1) * plot.height();
}

QRectF ChartFrame::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_chart->size());
}

void ChartFrame::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF plot = m_chart->plotArea();
    if (!plot.isValid())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The chart's white background, inside the layout's margins as Qt Charts places it.
    qreal marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    if (m_chart->layout())
        m_chart->layout()->getContentsMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    painter->fillRect(boundingRect().adjusted(marginLeft, marginTop, -marginRight, -marginBottom), Qt::white);
    const double left = crisp(plot.left());
    const double right = crisp(plot.right());
    const double top = crisp(plot.top());
    const double bottom = crisp(plot.bottom());

    // Grid: a line at each label and along the far edges.
    painter->setPen(QPen(kGridColour, 1));
    for (const AxisLabel& label : m_bottom.labels)
        painter->drawLine(QPointF(crisp(xOf(plot, label.value)), top), QPointF(crisp(xOf(plot, label.value)), bottom));
    for (const AxisLabel& label : m_left.labels)
        painter->drawLine(QPointF(left, crisp(yOf(plot, label.value))), QPointF(right, crisp(yOf(plot, label.value))));
    painter->drawLine(QPointF(right, top), QPointF(right, bottom));
    painter->drawLine(QPointF(left, top), QPointF(right, top));
    painter->setPen(QPen(kAxisColour, 1));
    painter->drawLine(QPointF(left, top), QPointF(left, bottom));
    painter->drawLine(QPointF(left, bottom), QPointF(right, bottom));

    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(kTextColour);
    painter->setFont(m_labelFont);
    const QFontMetricsF metrics(m_labelFont);
    for (const AxisLabel& label : m_bottom.labels) {
        const double width = metrics.horizontalAdvance(label.text);
        painter->drawText(
            QPointF(xOf(plot, label.value) - width / 2, plot.bottom() + kLabelGap + metrics.ascent()), label.text);
    }
    const double middle = (metrics.ascent() - metrics.descent()) / 2;
    for (const AxisLabel& label : m_left.labels) {
        const double width = metrics.horizontalAdvance(label.text);
        painter->drawText(QPointF(plot.left() - kLabelGap - width, yOf(plot, label.value) + middle), label.text);
    }
    if (!m_title.isEmpty()) {
        painter->setFont(m_titleFont);
        const QFontMetricsF title(m_titleFont);
        const double baseline = plot.bottom() + kLabelGap + metrics.height() + kTitleGap + title.ascent();
        painter->drawText(QPointF(plot.center().x() - title.horizontalAdvance(m_title) / 2, baseline), m_title);
    }
    painter->restore();
}

} // namespace kestrova
