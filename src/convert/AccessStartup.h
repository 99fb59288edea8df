// The program meets an Access file at its database's name: in update mode it converts it in
// place, keeping the original beside it; in consultation mode it converts it into the user's
// cache, once for each version of the original, and leaves the working folder alone. Both run
// kestrova-convert in a process of its own, so that a file libmdb cannot read stops only that.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace kestrova::convert {

inline const QString kKeptAccessFileName = QStringLiteral("Tests Servos v31.access.mdb");

// The question asked in update mode, and the error that ends the run when the answer is Non.
QString conversionQuestion();
QString notConvertedMessage();
// The progress dialog's text for a table.
QString conversionLabel(const QString& table, qint64 done, qint64 total);

// kestrova-convert beside the program, unless another was set (tests run from another folder).
QString converterProgram();
void setConverterProgram(const QString& path);

// Progress of a conversion; returning false stops it.
using ConversionProgress = std::function<bool(const QString& table, qint64 done, qint64 total)>;

// Runs kestrova-convert SOURCE DEST. Throws ConversionError with the command's own message when
// it fails, and when it was stopped.
void runConverter(const QString& source, const QString& destination, bool replace, const ConversionProgress& progress);

// Converts the folder's "Tests Servos v31.mdb" and keeps the original as "Tests Servos
// v31.access.mdb"; when that name is taken, throws ConversionError and changes nothing. The
// original keeps its name until a complete conversion exists.
void convertInPlace(const QString& folder, const ConversionProgress& progress);

// What is known of the original a cached copy was made from.
struct OriginalFacts {
    QString path; // canonical
    qint64 size = 0;
    qint64 modified = 0; // milliseconds since 1970
};
struct CacheRecord {
    OriginalFacts facts;
    QByteArray hash; // SHA-256 of the original's content
};
enum class CacheDecision { Reuse, CompareHash, Convert };

// Reuse while path, size and date are those recorded; compare the content's hash only when
// size or date changed; convert when there is no copy or it is of another file.
CacheDecision cacheDecision(const std::optional<CacheRecord>& record, const OriginalFacts& now, bool copyExists);
// The cache's name for copies of the original at that path.
QString cacheKey(const QString& canonicalPath);
// The folder of the converted copies inside the user's cache.
QString accessCacheFolder();

// Consultation mode: the path of an up-to-date converted copy of original in cacheFolder,
// converting it when needed.
QString cachedConversion(const QString& original, const QString& cacheFolder, const ConversionProgress& progress);

} // namespace kestrova::convert
