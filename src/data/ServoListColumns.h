// The columns of the servo list `JvDBgrdData`, in order, with their titles and widths: shared by
// the grid and by what leaves the program (copy, CSV).
#pragma once

#include "data/DatasetTableModel.h"

namespace kestrova {

QList<GridColumn> servoListColumns();

// "Commercialisé": a column the list shows in update mode only.
inline constexpr int kUpdateOnlyColumn = 18;

} // namespace kestrova
