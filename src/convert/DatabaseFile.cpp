/*
 * Classifies a path by file system checks first, then by comparing its first bytes with known
 * signatures. examineFile fills one FileFacts and returns as soon as the answer is settled; it
 * relies on accessVersionName to accept or reject the version byte.
 */
#include "convert/DatabaseFile.h"

#include <QFile>
#include <QFileInfo>

namespace kestrova::convert {
namespace {

// Bytes 0-3 and the engine's name that follows them in page 0 of every Access file.
const QByteArray kJetMagic = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20);
// The explicit length keeps the zero bytes: 4 bytes, 15 letters and spaces, and a final zero make
// 20. Without it the array would stop at the first byte and be empty, and an empty prefix matches
// every file.
const QByteArray kAceMagic = QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20);
const QByteArray kSqliteMagic = QByteArray("SQLite format 3\x00", 16);
constexpr int kVersionOffset = 0x14;

} // namespace

FileFacts examineFile(const QString& path)
{
    FileFacts facts;
    const QFileInfo info(path);
    if (!info.exists())
        return facts;
    if (!info.isFile()) {
        facts.format = FileFormat::NotAFile;
        return facts;
    }
    facts.size = info.size();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        facts.format = FileFormat::Unreadable;
        return facts;
    }
    // Reads 24 bytes, enough to include the version at offset 20. An empty file ends up as Other;
    // one cut right after a 20-byte Access signature is still Access, with version -1.
    const QByteArray head = file.read(kVersionOffset + 4);
    if (head.startsWith(kJetMagic) || head.startsWith(kAceMagic)) {
        facts.format = FileFormat::Access;
        // The engine version is the byte at 0x14 (the next byte differs between ACE files).
        const int version = head.size() > kVersionOffset ? quint8(head[kVersionOffset]) : -1;
        // An unlisted byte, such as 9, leaves accessVersion at -1 while the format stays Access.
        if (!accessVersionName(version).isEmpty())
            facts.accessVersion = version;
    } else if (head.startsWith(kSqliteMagic)) {
        facts.format = FileFormat::Sqlite;
    } else {
        facts.format = FileFormat::Other;
    }
    return facts;
}

bool isAccessFile(const QString& path)
{
    return examineFile(path).format == FileFormat::Access;
}

QString accessVersionName(int version)
{
    switch (version) {
    case 0:
        return QStringLiteral("Access 97 (Jet 3)");
    case 1:
        return QStringLiteral("Access 2000-2003 (Jet 4)");
    case 2:
        return QStringLiteral("Access 2007 (ACE 12)");
    case 3:
        return QStringLiteral("Access 2010 (ACE 14)");
    case 4:
        return QStringLiteral("Access 2013 (ACE 15)");
    case 5:
        return QStringLiteral("Access 2016 (ACE 16)");
    case 6:
        return QStringLiteral("Access 2019 (ACE 17)");
    default:
        return QString();
    }
}

int accessPageSize(int version)
{
    // An unknown version (-1) gets 4096 too.
    return version == 0 ? 2048 : 4096;
}

} // namespace kestrova::convert
