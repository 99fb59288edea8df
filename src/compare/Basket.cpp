// Basket slot rules: filling, overwriting a full basket, and removals that return to filling.
#include "compare/Basket.h"

#include <algorithm>

namespace kestrova {

bool Basket::AddToPanier(ServoId id, const QString& servo)
{
    // 0 marks an empty slot, so an Id below 1 must not get into the array.
    if (id < 1)
        return false;
    if (std::find(Ids_Panier.begin(), Ids_Panier.end(), id) != Ids_Panier.end())
        return false;
    // While filling, count and position rise together. Once full, the count stays at 10 and only
    // the position turns: from 10 it goes to 1, then 2, overwriting slot after slot.
    if (Nb_Panier < kBasketSize)
        ++Nb_Panier;
    if (Pos_Panier >= kBasketSize)
        Pos_Panier = 1;
    else
        ++Pos_Panier;
    Ids_Panier[Pos_Panier - 1] = id;
    items[Pos_Panier - 1] = {QStringLiteral("Supprimer ") + servo, true};
    return true;
}

void Basket::remove(int k)
{
    if (k < 1 || k > Nb_Panier)
        return;
    --Nb_Panier;
    // Puts the next add right after the last servo held. In a full basket last overwritten at slot
    // 3, removing any slot gives 9 for both, and the next add fills slot 10.
    Pos_Panier = Nb_Panier;
    for (int j = k; j < kBasketSize; ++j) {
        Ids_Panier[j - 1] = Ids_Panier[j];
        items[j - 1] = items[j];
    }
    Ids_Panier[kBasketSize - 1] = 0;
    items[kBasketSize - 1] = {};
}

void Basket::removeAll()
{
    Pos_Panier = 0;
    Nb_Panier = 0;
    Ids_Panier.fill(0);
    items.fill({});
}

void Basket::empty()
{
    Nb_Panier = 0;
    Pos_Panier = 0;
}

QList<ServoId> Basket::ids() const
{
    return QList<ServoId>(Ids_Panier.begin(), Ids_Panier.begin() + Nb_Panier);
}

int Basket::slotOf(qint64 id) const
{
    for (int k = 1; k <= Nb_Panier; ++k) {
        if (Ids_Panier[k - 1] == id)
            return k;
    }
    return 0;
}

int Basket::nextReplacedSlot() const
{
    if (Nb_Panier < kBasketSize)
        return 0;
    // The same step as in AddToPanier(), computed without taking it; the two must stay alike.
    return Pos_Panier >= kBasketSize ? 1 : Pos_Panier + 1;
}

QString basketCounterText(const Basket& basket)
{
    QString text = QStringLiteral("Panier : %1/%2").arg(basket.Nb_Panier).arg(kBasketSize);
    if (const int next = basket.nextReplacedSlot())
        text += QStringLiteral(" (plein : prochain ajout au n° %1)").arg(next);
    return text;
}

} // namespace kestrova
