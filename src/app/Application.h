// The application object: the one place where an error that no handler caught is shown by the
// generic error dialog; the event stops there and the program goes on.
#pragma once

#include "app/MessageBoxes.h"

#include <QApplication>
#include <QTranslator>

namespace kestrova {

inline const QString kApplicationTitle = QStringLiteral("Caractéristiques et performances des servos - v3");

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    MessageBoxes m_boxes;
    QTranslator m_qtTranslations; // Qt's own texts: file dialogs, print preview, standard buttons
};

} // namespace kestrova
