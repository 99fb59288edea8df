#include "filters/QuickSearchBox.h"

#include <QTimer>

namespace kestrova {

QuickSearchBox::QuickSearchBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("RechercheRapide"));
    setPlaceholderText(QStringLiteral("Recherche rapide : nom ou fabricant"));
    setToolTip(QStringLiteral("Garde les servos dont le nom ou le fabricant contient ce texte "
                              "(majuscules et accents indifférents), en plus du filtre. Échap vide la recherche."));
    setFixedWidth(260);
}

void QuickSearchBox::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // The clear button's icons are read from image files: once the window is on screen, not
    // before its first picture (the box is empty then, the button hidden).
    if (!m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, [this] { setClearButtonEnabled(true); });
    }
}

bool QuickSearchBox::clearOnEscape()
{
    if (text().isEmpty())
        return false;
    clear();
    return true;
}

} // namespace kestrova
