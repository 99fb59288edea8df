// An update session killed in the middle of a save leaves a "hot" rollback journal beside the
// database. Only a connection that may write can roll it back: a read-only one is refused, so
// consultation lets SQLite do it through a short read/write connection first. That restores the
// last committed state and writes no user data.
#pragma once

#include <QString>

namespace kestrova {

// The journal SQLite keeps beside the database while a save is under way.
QString journalPath(const QString& databasePath);

// Rolls back the journal of an interrupted save, when one is there. Throws DatabaseError naming
// the cause and the remedy when it cannot (folder or file not writable).
void recoverInterruptedSave(const QString& databasePath);

} // namespace kestrova
