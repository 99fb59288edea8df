// Copies kestrova's tables from one database to another, a SQLite file or a server database on
// either side: the destination gets the tables of its own engine and every row, in one
// transaction; the points keep their order of entry.
#pragma once

#include <QString>

namespace kestrova {

class Database;

// Throws DatabaseError, leaving the destination as it was, when the destination already holds
// tables (unless replace: kestrova's tables are then dropped and written again) or a write fails.
void copyDatabase(Database& source, Database& destination, bool replace);

} // namespace kestrova
