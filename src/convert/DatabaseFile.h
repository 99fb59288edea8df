// What a database file is, told by its first bytes: an Access (Jet/ACE) file and its version,
// a SQLite file, or something else.
#pragma once

#include <QString>

namespace kestrova::convert {

enum class FileFormat { Missing, NotAFile, Unreadable, Access, Sqlite, Other };

struct FileFacts {
    FileFormat format = FileFormat::Missing;
    int accessVersion = -1; // libmdb's numbering: 0 Jet 3, 1 Jet 4, 2.. ACE; -1 when unknown
    qint64 size = 0;
};

FileFacts examineFile(const QString& path);
// True when the file starts as an Access database does, damaged further on or not.
bool isAccessFile(const QString& path);

// "Access 97 (Jet 3)", "Access 2000-2003 (Jet 4)", "Access 2010 (ACE 14)" ...; empty for a
// version no Access writes.
QString accessVersionName(int version);
// 2048 bytes for Jet 3, 4096 for later versions.
int accessPageSize(int version);

} // namespace kestrova::convert
