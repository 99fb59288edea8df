// Built against the widget-free library only: including a widget header here must fail.
#include <QWidget>

int widgetInLogic()
{
    QWidget widget;
    return widget.width();
}
