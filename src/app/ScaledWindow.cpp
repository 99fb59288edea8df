#include "app/ScaledWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kestrova {
namespace {

// The hosted window's stand-in in the scene. A press that no widget takes (a chart view, whose
// own scene has nothing under the mouse) is still the window's, as in a window of its own: the
// scene then keeps sending it the mouse, so that the release, a double click or a drag reaches
// the widget the press went to.
class HostedWindowProxy : public QGraphicsProxyWidget {
public:
    using QGraphicsProxyWidget::QGraphicsProxyWidget;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        QGraphicsProxyWidget::mousePressEvent(event);
        event->accept();
    }
};

} // namespace

ScaledWindow::ScaledWindow(QWidget* window, double scale) : m_window(window), m_scale(scale)
{
    Q_ASSERT(window && !window->parentWidget() && scale > 0);
    setObjectName(QStringLiteral("FenetreReduite"));
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setBackgroundBrush(palette().window());

    // The window's own windows (dialogs, the checking window...) would otherwise be embedded
    // too, clipped to the host and scaled: those that exist now and those made later.
    for (QWidget* child : window->findChildren<QWidget*>())
        keepOwnWindowsApart(child);
    qApp->installEventFilter(this);

    m_proxy = new HostedWindowProxy(nullptr, Qt::Widget);
    m_proxy->setWidget(window);
    scene()->addItem(m_proxy);
    m_proxy->setScale(scale);
    connect(m_proxy, &QGraphicsWidget::geometryChanged, this, &ScaledWindow::followWindowGeometry);
    followWindowGeometry();

    // The window's decorations (no maximize button on the fixed-size main window), title and icon.
    setWindowFlags(window->windowFlags());
    setWindowTitle(window->windowTitle());
    setWindowIcon(window->windowIcon());
    connect(window, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    connect(window, &QWidget::windowIconChanged, this, &QWidget::setWindowIcon);
    window->installEventFilter(this);
}

ScaledWindow::~ScaledWindow()
{
    qApp->removeEventFilter(this);
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    // The proxy would delete the window with the scene.
    if (m_proxy)
        m_proxy->setWidget(nullptr);
}

void ScaledWindow::followWindowGeometry()
{
    if (!m_proxy)
        return;
    const QRectF shown = m_proxy->sceneBoundingRect();
    scene()->setSceneRect(shown);
    setSceneRect(shown);
    setFixedSize(int(std::ceil(shown.width() - 1e-6)), int(std::ceil(shown.height() - 1e-6)));
}

void ScaledWindow::keepOwnWindowsApart(QWidget* widget) const
{
    // Popups and tooltips stay in the scene: they open over the window, scaled with it.
    if (!widget->isWindow() || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
        return;
    widget->overrideWindowFlags(widget->windowFlags() | Qt::BypassGraphicsProxyWidget);
}

void ScaledWindow::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    if (m_proxy) {
        scene()->setFocusItem(m_proxy, Qt::ActiveWindowFocusReason);
        setFocus(Qt::ActiveWindowFocusReason);
    }
}

void ScaledWindow::closeEvent(QCloseEvent* event)
{
    // The window decides (it may ask about unsaved edits); its refusal keeps both open.
    m_closing = true;
    const bool closed = !m_window || !m_window->isVisible() || m_window->close();
    m_closing = false;
    if (!closed) {
        event->ignore();
        return;
    }
    QGraphicsView::closeEvent(event);
}

bool ScaledWindow::belongsToWindow(const QWidget* widget) const
{
    for (const QWidget* parent = widget->parentWidget(); m_window && parent; parent = parent->parentWidget()) {
        if (parent == m_window)
            return true;
    }
    return false;
}

void ScaledWindow::keepPopupInside(QWidget* popup)
{
    // A popup drawn in the scene is cut at the host's edges: it is moved to lie inside the window
    // as drawn, and inside the screen's available area.
    QGraphicsProxyWidget* proxy = popup->graphicsProxyWidget();
    if (!proxy || !m_proxy || m_placingPopup)
        return;
    QRectF room = m_proxy->sceneBoundingRect();
    if (const QScreen* shown = screen()) {
        const QRect available = shown->availableGeometry();
        room &= mapToScene(QRect(viewport()->mapFromGlobal(available.topLeft()), available.size())).boundingRect();
    }
    const QRectF shown = proxy->sceneBoundingRect();
    if (room.isEmpty() || room.contains(shown))
        return;
    // The popup's own top left corner first when it is larger than the room.
    const double dx = std::max(room.left() - shown.left(), std::min(0.0, room.right() - shown.right()));
    const double dy = std::max(room.top() - shown.top(), std::min(0.0, room.bottom() - shown.bottom()));
    const double scale = proxy->sceneTransform().m11() > 0 ? proxy->sceneTransform().m11() : 1.0;
    m_placingPopup = true;
    popup->move(popup->pos() + QPoint(int(std::ceil(dx / scale - 1e-6)), int(std::ceil(dy / scale - 1e-6))));
    m_placingPopup = false;
}

bool ScaledWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType()
        && (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowType() == Qt::Popup && widget->isVisible() && belongsToWindow(widget)) {
            keepPopupInside(widget);
            // Qt may place it again once shown (a combo box's list): once more after that.
            if (event->type() == QEvent::Show)
                QTimer::singleShot(0, widget, [this, popup = QPointer<QWidget>(widget)] {
                    if (popup)
                        keepPopupInside(popup);
                });
        }
    }
    if (watched == m_window) {
        // The window closed itself (Escape, a program end): the host goes with it.
        if (event->type() == QEvent::Hide && !m_closing && isVisible())
            close();
    } else if (watched->isWidgetType() && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && belongsToWindow(widget)) {
            if (event->type() == QEvent::ParentChange) {
                // Sent before Qt embeds a window whose new parent is in the scene.
                keepOwnWindowsApart(widget);
            } else if (widget->windowHandle() && windowHandle() && !widget->graphicsProxyWidget()) {
                // Shown over the host, and blocking it when modal to the window.
                widget->windowHandle()->setTransientParent(windowHandle());
            }
        }
    }
    return QGraphicsView::eventFilter(watched, event);
}

} // namespace kestrova
