// A diagnostic channel for checks run on a real display: with KESTROVA_STATE_REPORT=FILE in the
// environment, the program writes every 100 ms what the user sees of its named widgets (their
// rectangle on the screen, their text), the open popups, the focus and the screen's available
// area, so that a script driving the program through the X server can read the outcome.
#pragma once

#include <QString>

namespace kestrova {

// The report's text now: one line per shown named widget,
//   name <TAB> class <TAB> x,y,w,h (screen pixels) <TAB> text
// then table columns as "name.colonneK" lines (and "name.lignes", "name.premiere": rows shown,
// first shown row), tabs as "name.ongletK" lines, "@popup" and "@fenetre" lines (shown popups and windows), "@ecran" (the
// available area) and "@focus" (the focus widget's name).
QString stateReportText();

// Starts the periodic report when the environment asks for it.
void startStateReportIfAsked();

} // namespace kestrova
