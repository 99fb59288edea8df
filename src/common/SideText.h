// Decoding of the 8-bit side files (Filtres.txt, Kestrova.txt, Contributeurs.txt): Windows-1252,
// with valid UTF-8 (with or without a byte-order mark) accepted too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

QString decodeSideText(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

inline constexpr qint64 kFilterFileLimit = qint64{64} * 1024;
inline constexpr qint64 kSideTextLimit = qint64{1024} * 1024;

// Reads and decodes a side file, at most maxBytes of it; nothing when it cannot be opened or
// read. A longer file is cut after its last line end (LF, CR LF or CR) within the limit, so that
// no line is ever read in part (a first line longer than the limit leaves an empty text), and
// the user is told; a huge file costs no more than the limit.
std::optional<QString> readSideFile(const QString& path, qint64 maxBytes = kSideTextLimit);

// Splits a text into lines at CR LF, LF or CR; a final line end adds no line.
QStringList splitLines(const QString& text);

} // namespace kestrova
