// The photo archive "Photos.zip": entries looked up by their exact name and read into memory,
// never extracted to disk, and the JPEG decoding of a servo picture for the photo area.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <memory>

class QuaZip;

namespace kestrova {

// The entry of a servo's picture: its Photos text with ".jpg" (choice 0, the servo) or
// "g.jpg" (choice 1, the gears). The name only ever designates an entry inside the archive.
QString photoEntryName(const QString& photos, int choice);

class PhotoArchive {
public:
    PhotoArchive();
    ~PhotoArchive();

    // Opens the zip file for the whole run; false when it is missing or not a zip archive.
    bool open(const QString& path);
    bool isOpen() const;
    bool contains(const QString& entry) const;
    // The entry's bytes; throws FileError when it cannot be read (damaged data, wrong checksum).
    QByteArray read(const QString& entry) const;

private:
    std::unique_ptr<QuaZip> m_zip;
    QSet<QString> m_names; // entry names, read once when the archive opens
};

// Decodes a JPEG picture already scaled for a photo area of the given width (Redimensionne_JPEG);
// throws FileError with a French text for data that is not a complete, sensible JPEG picture.
// name is the entry's name, for the message.
QImage decodePhoto(const QByteArray& jpeg, int maxWidth, const QString& name);

} // namespace kestrova
