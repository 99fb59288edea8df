// An update session killed in the middle of a save leaves a "hot" rollback journal beside the
// database. Only a connection that may write can roll it back: a read-only one is refused, so
// consultation lets SQLite do it through a short read/write connection first. That restores the
// last committed state and writes no user data.
#pragma once

#include <QString>

namespace kestrova {

// The journal SQLite keeps beside the database while a save is under way.
QString journalPath(const QString& databasePath);

// Refuses a journal that cannot be this database's own: SQLite would replay it into the file
// and damage it (a journal copied beside another database of the same name). Its header names
// the page size and the number of pages the database had when the save began; a page size
// other than the file's, or more pages than the file holds, is another database's. Throws
// DatabaseError naming both files, which are left as they are.
void refuseForeignJournal(const QString& databasePath);

// Rolls back the journal of an interrupted save, when one is there. Throws DatabaseError naming
// the cause and the remedy when it cannot (folder or file not writable).
void recoverInterruptedSave(const QString& databasePath);

} // namespace kestrova
