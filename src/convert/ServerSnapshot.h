// kestrova-convert postgresql://…/club snapshot.mdb: kestrova's tables of a server database
// copied into a new SQLite file, the points in their order of entry, for a laptop without network.
#pragma once

#include "convert/Conversion.h"

namespace kestrova {
struct ServerAddress;
}

namespace kestrova::convert {

class SqliteDestination;

// Reads the server in a read-only session; throws ConversionError (never holding the password).
// The destination is committed when everything was copied.
ConversionReport snapshotServer(const ServerAddress& address, SqliteDestination& destination);

} // namespace kestrova::convert
