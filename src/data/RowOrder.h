// The order of the list when the user sorts it on one column: numbers as numbers, texts in the
// alphabetical order of the user's language (digits inside names compared as numbers), empty
// values last whichever the direction.
#pragma once

#include <QList>
#include <QVariant>

#include <functional>

namespace kestrova {

// Sorts the snapshot indices by the value valueAt gives for each; ties keep their order.
void sortByValue(QList<int>& indices, const std::function<QVariant(int)>& valueAt, bool ascending);

} // namespace kestrova
