// Writing a whole file or nothing: the content goes to a temporary file beside the target, which
// replaces the target only once complete. A failure leaves the previous file (or none) and
// raises FileError with a French text that names the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace kestrova {

// write fills the open device and returns false when it could not.
void writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write);
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace kestrova
