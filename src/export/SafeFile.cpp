/*
 * Writes files through QSaveFile, whose commit replaces the target only after the content was
 * written; the byte array overload wraps its data in a callback and takes the same path.
 */
#include "export/SafeFile.h"

#include "common/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kestrova {

void writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    const QFileInfo target(path);
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError(QStringLiteral("Impossible d'écrire le fichier « %1 » : le dossier « %2 » n'existe pas "
                                       "ou n'est pas accessible en écriture.")
                            .arg(target.fileName(), QDir::toNativeSeparators(target.absolutePath())));
    }
    // The short circuit keeps a failed writer from reaching commit.
    if (!write(file) || !file.commit()) {
        file.cancelWriting();
        throw FileError(QStringLiteral("L'écriture du fichier « %1 » a échoué : rien n'a été enregistré.")
                            .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
    }
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    // A partial write and the -1 of an error both differ from the size and count as failure.
    writeFileAtomically(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

} // namespace kestrova
