// The working folder of a start from the desktop menu: the one the user chose once, remembered in
// the user's settings, asked again when it is gone or when the user wants another one.
#pragma once

#include <QString>

#include <functional>

class QSettings;

namespace kestrova {

// Asks the user for a folder, starting the dialog at the given one; empty when cancelled.
using FolderQuestion = std::function<QString(const QString& startFolder)>;

// The folder to start in: the remembered one when it still exists and changing is not asked,
// else the user's answer, then remembered. Empty when the user cancels (nothing is remembered).
QString chooseWorkingFolder(QSettings& settings, bool change, const FolderQuestion& ask);

} // namespace kestrova
