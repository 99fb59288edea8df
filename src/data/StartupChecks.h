// Checks made when the database opens, beyond its tables and columns: servos sharing an Id, a
// damaged file (SQLite's quick check: here in update mode, in the background in consultation)
// and a file that update mode cannot write.
// Each finding is told once through the message seam and start-up goes on; in update mode a
// damaged table or file is then not written to.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

class Database;
class Engine;

// Ids of Donnees_Servos held by more than one row, in increasing order.
QStringList duplicateServoIds(Database& database);
// The statement duplicateServoIds() runs (a server may have it read ahead).
QString duplicateServoIdsSql(const Engine& engine);
// What SQLite's quick check finds wrong in the file (at most a few lines); empty when sound.
QStringList quickCheckProblems(Database& database);
// The warning of consultation for what the quick check found.
QString damagedDatabaseWarning(const QStringList& problems);
// False when the file or its folder cannot be written (a save needs both, for its journal).
bool databaseIsWritable(const QString& databasePath);

// Runs the checks of the mode, tells what they find and, in update mode, refuses writes into a
// damaged or read-only database. Returns what the quick check of the file found (update mode;
// consultation checks the file in the background).
QStringList checkDatabaseHealth(Database& database, const QString& databasePath, bool updateMode);

} // namespace kestrova
