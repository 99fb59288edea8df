/*
 * Makes an Access database usable by the program, either by converting it in its own folder or by
 * keeping a converted copy in a cache folder. convertInPlace and cachedConversion both go through
 * runConverter, which starts the command, follows its progress lines and reports failure as a
 * ConversionError. In place, files change names only once the command has succeeded, and a failed
 * second rename triggers an attempt to undo the first. In the cache, each original path has a copy
 * and a JSON record, from which cacheDecision chooses between reusing, hashing and converting.
 * setConverterProgram affects only conversions started after it.
 */
#include "convert/AccessStartup.h"

#include "convert/Conversion.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kestrova::convert {
namespace {

// Empty means that no program was chosen, and converterProgram then builds its default path.
// Shared by the whole process without a lock.
QString chosenProgram;

// Where a conversion in place is written before it takes the database's name.
const QString kConvertedFileName = QStringLiteral("Tests Servos v31.converti.mdb");

// Reads the file through the hash piece by piece, so a large database is not loaded into memory at
// once. A read that fails midway throws too, so a partial hash is never returned. The result is 64
// hexadecimal digits, a form that goes into the JSON record as plain text.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw ConversionError(QStringLiteral("Impossible de lire « %1 ».").arg(QFileInfo(path).fileName()));
    return hash.result().toHex();
}

// A missing, unreadable or malformed record gives nothing, which cacheDecision treats as a reason
// to convert. A damaged cache therefore costs one conversion and raises no error.
std::optional<CacheRecord> readRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (object.isEmpty())
        return std::nullopt;
    CacheRecord record;
    record.facts.path = object.value("chemin").toString();
    // JSON numbers are doubles, exact for integers up to 2^53; sizes in bytes and dates in
    // milliseconds stay far below that.
    record.facts.size = qint64(object.value("taille").toDouble());
    record.facts.modified = qint64(object.value("date").toDouble());
    record.hash = object.value("empreinte").toString().toLatin1();
    return record;
}

void writeRecord(const QString& path, const CacheRecord& record)
{
    QJsonObject object;
    object.insert("chemin", record.facts.path);
    object.insert("taille", double(record.facts.size));
    object.insert("date", double(record.facts.modified));
    object.insert("empreinte", QString::fromLatin1(record.hash));
    // QSaveFile writes to a temporary file and takes the final name only at commit, so an
    // interrupted write leaves the previous record whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson()) < 0 || !file.commit())
        throw ConversionError(QStringLiteral("Impossible d'écrire dans le cache « %1 » : %2.")
                                  .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), file.errorString()));
}

// The command's message without its "kestrova-convert : " prefix.
QString commandMessage(const QByteArray& errorOutput)
{
    QString text = QString::fromUtf8(errorOutput).trimmed();
    const QString prefix = QStringLiteral("kestrova-convert : ");
    const qsizetype at = text.indexOf(prefix);
    // Only the rest of the prefixed line is kept: "note\nkestrova-convert : Fichier
    // introuvable.\nsuite" gives "Fichier introuvable.". Without the prefix, the whole trimmed
    // output is the message.
    if (at >= 0)
        text = text.mid(at + prefix.size()).section(u'\n', 0, 0);
    return text;
}

} // namespace

QString conversionQuestion()
{
    return QStringLiteral(
        "Le fichier « %1 » est une base Access.\nkestrova peut la convertir maintenant dans son format ; "
        "l'original sera gardé à côté sous le nom « %2 ».\nConvertir la base maintenant ?")
        .arg(kDatabaseFileName, kKeptAccessFileName);
}

QString notConvertedMessage()
{
    return QStringLiteral("« %1 » est une base Access que kestrova n'ouvre qu'une fois convertie "
                          "(kestrova-convert, ou la réponse Oui au démarrage en mode mise à jour).")
        .arg(kDatabaseFileName);
}

QString conversionLabel(const QString& table, qint64 done, qint64 total)
{
    return QStringLiteral("Conversion de la base Access\ntable « %1 » : %2 / %3 lignes")
        .arg(table)
        .arg(done)
        .arg(total);
}

// The default is built from applicationDirPath, which needs an existing QCoreApplication.
QString converterProgram()
{
    if (!chosenProgram.isEmpty())
        return chosenProgram;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kestrova-convert"));
}

void setConverterProgram(const QString& path)
{
    chosenProgram = path;
}

// Blocks until the command has ended, calling progress from this same thread. An empty progress
// function is accepted, and the conversion then cannot be stopped from here.
void runConverter(const QString& source, const QString& destination, bool replace, const ConversionProgress& progress)
{
    QStringList arguments{QStringLiteral("--suivi")};
    if (replace)
        arguments.append(QStringLiteral("--remplacer"));
    arguments << source << destination;
    QProcess process;
    // Arguments go as a list, without a shell, so the spaces in the database's name need no
    // quoting.
    process.start(converterProgram(), arguments);
    if (!process.waitForStarted())
        throw ConversionError(QStringLiteral("Le programme de conversion « %1 » ne démarre pas : %2.")
                                  .arg(QDir::toNativeSeparators(converterProgram()), process.errorString()));
    QByteArray pending;
    QByteArray errors;
    QString table;
    qint64 done = 0;
    qint64 total = 0;
    bool stopped = false;
    while (!stopped && process.state() != QProcess::NotRunning) {
        // Waits at most 100 ms for output, so progress is called about ten times a second even
        // while the command prints nothing.
        process.waitForReadyRead(100);
        pending += process.readAllStandardOutput();
        errors += process.readAllStandardError();
        qsizetype end = 0;
        // A read can end in the middle of a line; the incomplete tail stays in pending until its
        // newline arrives. "Orders\t415\t830" sets table to Orders, done to 415 and total to 830,
        // and a line without exactly three fields is ignored.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QStringList parts = QString::fromUtf8(pending.left(end)).split(u'\t');
            pending.remove(0, end + 1);
            if (parts.size() == 3) {
                table = parts[0];
                done = parts[1].toLongLong();
                total = parts[2].toLongLong();
            }
        }
        // Called on every pass, so that a long table keeps the dialog alive and stoppable.
        if (progress && !progress(table, done, total)) {
            stopped = true;
            process.terminate(); // the command removes its temporary file
            if (!process.waitForFinished(5000))
                process.kill();
        }
    }
    process.waitForFinished(-1);
    // Tested before the exit status, because a command ended by terminate or kill can look like a
    // crash and would be reported as a damaged file.
    if (stopped)
        throw ConversionError(QStringLiteral("Conversion de la base Access interrompue."));
    if (process.exitStatus() != QProcess::NormalExit)
        throw ConversionError(
            QStringLiteral("La conversion de « %1 » s'est arrêtée anormalement : le fichier est sans doute endommagé.")
                .arg(QFileInfo(source).fileName()));
    // Error output that arrived after the loop's last read is still in the process's buffer and
    // has to be added.
    if (process.exitCode() != 0)
        throw ConversionError(commandMessage(errors + process.readAllStandardError()));
}

void convertInPlace(const QString& folder, const ConversionProgress& progress)
{
    const QDir dir(folder);
    const QString original = dir.filePath(kDatabaseFileName);
    const QString kept = dir.filePath(kKeptAccessFileName);
    const QString converted = dir.filePath(kConvertedFileName);
    // Checked before the conversion, so the user does not wait for a long run that could not be
    // finished.
    if (QFileInfo::exists(kept))
        throw ConversionError(QStringLiteral(
            "La base Access n'est pas convertie : le fichier « %1 » existe déjà dans le dossier de travail. "
            "Déplacez-le ou renommez-le, puis relancez kestrova.")
                                  .arg(kKeptAccessFileName));
    try {
        // Replacing is allowed here because a file left under the temporary name by an earlier run
        // must not block this one.
        runConverter(original, converted, true, progress);
    } catch (...) {
        QFile::remove(converted); // stopped just as the command had finished
        throw;
    }
    // QFile::rename refuses to overwrite, so a file that took the kept name during the conversion
    // makes this step fail instead of being lost.
    if (!QFile::rename(original, kept)) {
        QFile::remove(converted);
        throw ConversionError(
            QStringLiteral("Impossible de renommer « %1 » en « %2 ».").arg(kDatabaseFileName, kKeptAccessFileName));
    }
    if (std::rename(QFile::encodeName(converted).constData(), QFile::encodeName(original).constData()) != 0) {
        // The reason is read first, since the file operations below may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::rename(kept, original);
        QFile::remove(converted);
        throw ConversionError(QStringLiteral("Impossible de renommer « %1 » en « %2 » : %3.")
                                  .arg(kConvertedFileName, kDatabaseFileName, reason));
    }
}

// With a record of size 1000 and date 5 for the same path, 1000 and 5 give Reuse, while 1000 and 9
// give CompareHash. CompareHash is returned only when a record exists, and cachedConversion relies
// on that.
CacheDecision cacheDecision(const std::optional<CacheRecord>& record, const OriginalFacts& now, bool copyExists)
{
    if (!copyExists || !record || record->facts.path != now.path)
        return CacheDecision::Convert;
    if (record->facts.size == now.size && record->facts.modified == now.modified)
        return CacheDecision::Reuse;
    return CacheDecision::CompareHash;
}

// The same path always gives the same 32 hexadecimal digits, which are valid in a file name
// whatever the path contains. The record also holds the full path, which cacheDecision compares.
QString cacheKey(const QString& canonicalPath)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

QString accessCacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("bases-access"));
}

QString cachedConversion(const QString& original, const QString& cacheFolder, const ConversionProgress& progress)
{
    const QFileInfo info(original);
    const OriginalFacts now{info.canonicalFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
    if (!QDir().mkpath(cacheFolder))
        throw ConversionError(
            QStringLiteral("Impossible de créer le cache « %1 ».").arg(QDir::toNativeSeparators(cacheFolder)));
    const QDir cache(cacheFolder);
    const QString key = cacheKey(now.path);
    QString copy = cache.filePath(key + QStringLiteral(".sqlite"));
    const QString recordPath = cache.filePath(key + QStringLiteral(".json"));
    const std::optional<CacheRecord> record = readRecord(recordPath);
    const CacheDecision decision = cacheDecision(record, now, QFileInfo::exists(copy));
    if (decision == CacheDecision::Reuse)
        return copy;
    // The facts and the hash are both taken before the conversion. If the original changes while
    // the command runs, the record no longer matches it and the next call converts again.
    const QByteArray hash = fileHash(original);
    // The order matters: record may be empty when the decision is Convert, and the first test then
    // keeps it from being read.
    if (decision == CacheDecision::Convert || record->hash != hash)
        runConverter(original, copy, true, progress);
    // Also reached when the hash matched, so the new date is stored and the next call can reuse
    // the copy without hashing. A failed conversion throws before this and leaves the old record.
    writeRecord(recordPath, {now, hash});
    return copy;
}

} // namespace kestrova::convert
