// The basket (Panier) of up to ten servos to compare: their Ids by slot, the count, the slot the
// next add writes after, and the captions and visibility of the menu items that mirror the slots.
#pragma once

#include <QList>
#include <QString>

#include <array>

namespace kestrova {

constexpr int kBasketSize = 10;

// A servo's Id as the database holds it. The slots keep it whole: a narrower slot would drop
// servos with large Ids.
using ServoId = qint64;

struct BasketItem {
    QString caption;
    bool visible = false;

    bool operator==(const BasketItem&) const = default;
};

class Basket {
public:
    // Slot k (1..10) is element k-1; 0 marks an empty slot.
    std::array<ServoId, kBasketSize> Ids_Panier{};
    int Nb_Panier = 0;
    int Pos_Panier = 0;
    // Item k-1 of the basket menu stands for slot k.
    std::array<BasketItem, kBasketSize> items{};

    // Puts servo id (named servo) into the basket: appended while it is not full, otherwise over
    // the slot after the one overwritten last. An Id already held, or one that is not a servo's
    // (below 1), leaves everything unchanged. Returns whether the basket changed.
    bool AddToPanier(ServoId id, const QString& servo);
    // Removes slot k (1..Nb_Panier); the later servos move up one slot. Others are ignored.
    void remove(int k);
    // "Supprimer tout".
    void removeAll();
    // Start-up: the count and the position go back to 0.
    void empty();

    // The Ids of slots 1 to Nb_Panier.
    QList<ServoId> ids() const;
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
