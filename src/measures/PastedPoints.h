// Points pasted from a spreadsheet or a text file: one point a line, fields separated by tabs,
// ";" or ",", in the grid's column order (Cple, Vit, Tps, Conso, Neutre, Flèche, then the two
// optional yes/no tests), with a decimal comma or point.
#pragma once

#include "measures/NewPoints.h"

namespace kestrova {

// Every line read: the points understood in order, the lines refused with their reasons.
// Blank lines are passed over, and so is a first line of column titles (no number in it).
NewPoints parsePastedPoints(const QString& text);

} // namespace kestrova
