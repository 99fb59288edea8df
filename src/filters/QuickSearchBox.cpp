#include "filters/QuickSearchBox.h"

namespace kestrova {

QuickSearchBox::QuickSearchBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("RechercheRapide"));
    setPlaceholderText(QStringLiteral("Recherche rapide : nom ou fabricant"));
    setToolTip(QStringLiteral("Garde les servos dont le nom ou le fabricant contient ce texte "
                              "(majuscules et accents indifférents), en plus du filtre. Échap vide la recherche."));
    setClearButtonEnabled(true);
    setFixedWidth(260);
}

bool QuickSearchBox::clearOnEscape()
{
    if (text().isEmpty())
        return false;
    clear();
    return true;
}

} // namespace kestrova
