// The basket (Panier) of up to ten servos to compare: their Ids by slot, the count, the slot the
// next add writes after, and the captions and visibility of the menu items that mirror the slots.
#pragma once

#include <QList>
#include <QString>
#include <array>

namespace kestrova {

constexpr int kBasketSize = 10;

struct BasketItem {
    QString caption;
    bool visible = false;

    bool operator==(const BasketItem&) const = default;
};

class Basket {
public:
    // Slot k (1..10) is element k-1; 0 marks an empty slot.
    std::array<quint16, kBasketSize> Ids_Panier{};
    int Nb_Panier = 0;
    int Pos_Panier = 0;
    // Item k-1 of the basket menu stands for slot k.
    std::array<BasketItem, kBasketSize> items{};

    // Puts servo id (named servo) into the basket: appended while it is not full, otherwise over
    // the slot after the one overwritten last. An Id already held, or one a slot cannot hold
    // (outside 1..65535), leaves everything unchanged. Returns whether the basket changed.
    bool AddToPanier(qint64 id, const QString& servo);
    // Removes slot k (1..Nb_Panier); the later servos move up one slot. Others are ignored.
    void remove(int k);
    // "Supprimer tout".
    void removeAll();
    // Start-up: the count and the position go back to 0.
    void empty();

    // The Ids of slots 1 to Nb_Panier.
    QList<quint16> ids() const;
    // The slot (1..10) that holds servo id, 0 when it is not in the basket.
    int slotOf(qint64 id) const;
    // The slot the next add of a new servo overwrites in a full basket (Pos_Panier + 1, or 1
    // after 10); 0 while the basket is not full.
    int nextReplacedSlot() const;
};

// The basket counter beside the status text: "Panier : n/10", and in a full basket which slot
// the next add replaces.
QString basketCounterText(const Basket& basket);

} // namespace kestrova
