// The quick search over the servo list: a text found anywhere in the servo's name or its
// manufacturer, whatever the case and the accents ("zephy" finds "Zéphyrin").
#pragma once

#include "data/Dataset.h"

#include <QString>

namespace kestrova {

// The text as the search compares it: accents dropped, case folded.
QString searchFolded(const QString& text);

// Keeps the rows whose `Servo` or `Fabriquant` holds the text; an empty (or blank) text gives
// no predicate, which keeps every row.
Dataset::Predicate quickSearchPredicate(const QString& text, const Dataset& list);

// Both predicates must hold; a missing one holds for every row.
Dataset::Predicate bothHold(Dataset::Predicate first, Dataset::Predicate second);

} // namespace kestrova
