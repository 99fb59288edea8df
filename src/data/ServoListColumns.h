// The columns of the servo list `JvDBgrdData`, in order, with their titles and widths: shared by
// the grid and by what leaves the program (copy, CSV). After the fields, two computed columns set
// the measures against the maker's claims.
#pragma once

#include "data/DatasetTableModel.h"

namespace kestrova {

QList<GridColumn> servoListColumns();
// The fields the list shows or computes its columns from, with the key: on a server, a list
// only read takes these with its rows and the others when first used.
QStringList servoListFieldsFirst();

// "Commercialisé": a column the list shows in update mode only.
inline constexpr int kUpdateOnlyColumn = 18;
// The first computed column.
inline constexpr int kClaimColumns = 20;

} // namespace kestrova
