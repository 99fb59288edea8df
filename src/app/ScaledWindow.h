// A top-level host that shows a window scaled down uniformly, for screens smaller than the
// window where Qt's own scale factor cannot go further (its widgets paint unscaled below one
// device pixel per window pixel). The window is embedded in a graphics scene and drawn at the
// given scale; input, popups (combo box lists, menus) and the keyboard go through the scene, so
// the window behaves as when shown on its own. Its dialogs and other windows stay separate,
// unscaled windows.
#pragma once

#include <QGraphicsView>
#include <QPointer>

class QGraphicsProxyWidget;

namespace kestrova {

class ScaledWindow : public QGraphicsView {
    Q_OBJECT
public:
    // window must have no parent; 0 < scale <= 1. The host does not own the window: it gives it
    // back (unembedded, hidden) when it goes. Closing the host asks the window to close, and the
    // host closes when the window does.
    ScaledWindow(QWidget* window, double scale);
    ~ScaledWindow() override;

    QWidget* hosted() const { return m_window; }
    double scale() const { return m_scale; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindowGeometry();
    void keepOwnWindowsApart(QWidget* widget) const;
    bool belongsToWindow(const QWidget* widget) const;
    void keepPopupInside(QWidget* popup);

    QPointer<QWidget> m_window;
    QPointer<QGraphicsProxyWidget> m_proxy;
    double m_scale;
    bool m_closing = false;
    bool m_placingPopup = false;
};

} // namespace kestrova
