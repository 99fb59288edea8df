// A window's inputs read from its controls and set back on them, for what the program keeps
// between runs: spin boxes by value, fixed lists by position, editable lists by text.
#pragma once

#include "common/UserSettings.h"

#include <QList>

class QWidget;

namespace kestrova {

// The values of the controls, each under its objectName.
UserSettings::ControlValues controlValuesOf(const QList<QWidget*>& controls);
// Sets each control whose value is given and fits it: a whole number within a spin box's range,
// a number within a decimal spin box's range, a position among a fixed list's entries, any text
// for an editable list (selecting the entry it names, if any). Other values are left out.
void applyControlValues(const QList<QWidget*>& controls, const UserSettings::ControlValues& values);

} // namespace kestrova
