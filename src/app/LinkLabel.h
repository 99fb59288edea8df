// A label drawn like a web link (blue, underlined, pointing hand) that reports left clicks.
#pragma once

#include <QLabel>

namespace kestrova {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text = QString(), QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace kestrova
