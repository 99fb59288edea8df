// Points pasted from a spreadsheet or a text file: one point a line, fields separated by tabs,
// ";" or ",", in the grid's column order (Cple, Vit, Tps, Conso, Neutre, Flèche, then the two
// optional yes/no tests), with a decimal comma or point.
#pragma once

#include "measures/NewPoints.h"

namespace kestrova {

// A paste is read only when it could be points for the three sets (3 × 45) with a margin for
// titles and refused lines, and holds no more characters than such lines take: a whole column
// or a file pasted by mistake is refused unread, instead of filling memory and the dialog.
inline constexpr int kPastedLineLimit = 3 * kMaxPoints + 65;
inline constexpr qsizetype kPastedTextLimit = qsizetype{256} * 1024;

// Why the text is too large to be read as points; empty when it may be read. Costs no more
// than reading kPastedTextLimit characters.
QString pastedTextProblem(const QString& text);

// Every line read: the points understood in order, the lines refused with their reasons.
// Blank lines are passed over, and so is a first line of column titles (no number in it).
// A text too large (pastedTextProblem) gives that problem and no point, unread.
NewPoints parsePastedPoints(const QString& text);

} // namespace kestrova
