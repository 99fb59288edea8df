// Pictures of the demo servos (servo view and gears view), drawn by the generator, and the zip
// archive that holds them as JPEG entries.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace kestrova {

QImage drawServoPicture(const QString& name, bool metalCase, int variant);
QImage drawGearsPicture(bool metal, int variant);
QByteArray encodeJpeg(const QImage& image, int quality = 85);

class PhotoArchiveWriter {
public:
    void add(const QString& entryName, const QImage& image);
    void addRaw(const QString& entryName, const QByteArray& bytes);
    // Writes every entry into a new zip file; throws FileError.
    void write(const QString& path) const;

private:
    QList<QPair<QString, QByteArray>> m_entries;
};

} // namespace kestrova
