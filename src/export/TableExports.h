// The tables that leave the program: the servo list as shown, the comparison of the basket and
// the measurement points of the current servo. Values are the stored ones, typed by their field.
#pragma once

#include "data/DatasetTableModel.h"
#include "export/DataTable.h"

namespace kestrova {

class Basket;
class DataModule;
class Dataset;

// The list's rows records (1-based, in that order; every row the filter keeps when empty), with
// one column per given list column and the voltages of the three measurement sets after them.
DataTable servoListTable(const Dataset& list, const QList<GridColumn>& columns, const QList<int>& records = {});

// One column per basket servo (slots 1..Nb_Panier, headed by the servo's name) and one row per
// figure of the comparison panel for measurement set n (1..3), the set's voltage first; the
// first two columns hold the figure's name and its unit. Reads each servo by its Id.
DataTable comparisonTable(DataModule& data, const Basket& basket, int set);

// Every point of the current servo's three measurement sets, set 1 first, each set in order of
// entry, with the set's number and the point's voltage.
DataTable measurementPointsTable(DataModule& data);

} // namespace kestrova
