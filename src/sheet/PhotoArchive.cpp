// Reading servo pictures out of the photo archive with QuaZip and decoding them with Qt's
// JPEG reader, straight at the size the photo area shows.
#include "sheet/PhotoArchive.h"

#include "common/Errors.h"
#include "sheet/PhotoScaling.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace kestrova {
namespace {

// Beyond these a picture is not a servo photo but damaged or hostile data.
constexpr qint64 kMaxEntryBytes = qint64{64} * 1024 * 1024;
constexpr int kMaxPictureSide = 20000;

// A JPEG stream is complete when an end-of-image marker follows its last start-of-scan marker:
// scan data stuffs every 0xFF byte, so no other FF D9 pair can stand there. Whatever follows the
// end marker (padding, a camera's trailer) is ignored, as decoders do. Without the marker the
// decoder would fill the missing part with grey and call the picture good.
bool isCompleteJpeg(const QByteArray& bytes)
{
    // Searched from the end, where a good picture's end marker lies.
    const qsizetype end = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
    return end >= 0 && bytes.indexOf(QByteArrayView("\xFF\xDA", 2), end + 2) < 0;
}

// The size a JPEG stream declares in its start-of-frame segment: Qt's reader gives no size for
// a picture it would refuse to allocate, while the message must say what the file claims.
QSize declaredJpegSize(const QByteArray& bytes)
{
    qsizetype at = 2; // after the start-of-image marker
    while (at + 9 <= bytes.size() && uchar(bytes[at]) == 0xFF) {
        const uchar marker = uchar(bytes[at + 1]);
        const int length = (uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]);
        const bool startOfFrame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame)
            return {
                (uchar(bytes[at + 7]) << 8) | uchar(bytes[at + 8]), (uchar(bytes[at + 5]) << 8) | uchar(bytes[at + 6])};
        at += 2 + length;
    }
    return {};
}

} // namespace

QString photoEntryName(const QString& photos, int choice)
{
    return photos + (choice == 1 ? QStringLiteral("g.jpg") : QStringLiteral(".jpg"));
}

PhotoArchive::PhotoArchive() = default;
PhotoArchive::~PhotoArchive() = default;

bool PhotoArchive::open(const QString& path)
{
    m_zip.reset();
    m_names.clear();
    if (!QFileInfo(path).isFile())
        return false;
    auto zip = std::make_unique<QuaZip>(path);
    if (!zip->open(QuaZip::mdUnzip))
        return false;
    const QStringList names = zip->getFileNameList();
    m_names = QSet<QString>(names.begin(), names.end());
    m_zip = std::move(zip);
    return true;
}

bool PhotoArchive::isOpen() const
{
    return m_zip != nullptr;
}

bool PhotoArchive::contains(const QString& entry) const
{
    return m_zip && m_names.contains(entry);
}

QByteArray PhotoArchive::read(const QString& entry) const
{
    const QString failure
        = QStringLiteral("Impossible d'extraire la photo « %1 » de la librairie Photos.zip.").arg(entry);
    if (!contains(entry) || !m_zip->setCurrentFile(entry, QuaZip::csSensitive))
        throw FileError(failure);
    QuaZipFileInfo64 info;
    if (!m_zip->getCurrentFileInfo(&info) || info.uncompressedSize > quint64(kMaxEntryBytes))
        throw FileError(failure);
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(failure);
    QByteArray bytes = file.read(qint64(info.uncompressedSize));
    const bool complete = bytes.size() == qsizetype(info.uncompressedSize);
    file.close(); // checks the CRC
    if (!complete || file.getZipError() != UNZ_OK)
        throw FileError(failure);
    return bytes;
}

QImage decodePhoto(const QByteArray& jpeg, int maxWidth, const QString& name)
{
    QByteArray data = jpeg;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    if (!reader.canRead())
        throw FileError(QStringLiteral("La photo « %1 » n'est pas une image JPEG.").arg(name));
    const QSize size = reader.size().isValid() ? reader.size() : declaredJpegSize(jpeg);
    if (!size.isValid()) // a JPEG start and no frame header after it
        throw FileError(QStringLiteral("La photo « %1 » est tronquée.").arg(name));
    if (size.isEmpty() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        throw FileError(QStringLiteral("La photo « %1 » a des dimensions invalides (%2 x %3).")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height()));
    if (!isCompleteJpeg(jpeg))
        throw FileError(QStringLiteral("La photo « %1 » est tronquée.").arg(name));
    const QSize shown = scaledPhotoSize(size, maxWidth);
    // A picture much larger than the area is decoded straight at a reduced scale: same size shown,
    // a fraction of the work.
    const bool reduce = size.width() > 2 * shown.width() && size.height() > 2 * shown.height();
    if (reduce) {
        reader.setScaledSize(shown);
        // The picture is cut down several times over: libjpeg's fast integer transform is
        // indistinguishable at that size and saves a good part of the decoding.
        reader.setQuality(40);
    }
    QImage image = reader.read();
    if (image.isNull())
        throw FileError(
            QStringLiteral("La photo « %1 » ne peut pas être décodée : %2.").arg(name, reader.errorString()));
    if (image.size() == shown)
        return image;
    QImage scaled;
    Redimensionne_JPEG(image, scaled, maxWidth);
    return scaled;
}

} // namespace kestrova
