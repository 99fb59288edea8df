/*
 * Paints simple servo and gear pictures, encodes them as JPEG and packs them into a zip archive.
 * The drawing uses no chance, so the same arguments give the same scene. PhotoArchiveWriter
 * collects encoded entries in memory, and nothing reaches the disk until write() is called, which
 * stores them in the order they were added.
 */
#include "demo/DemoPictures.h"

#include "common/Errors.h"

#include <QBuffer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>

namespace kestrova {
namespace {

// Metal overrides the variant. Otherwise the variant cycles through four colours, so 6 gives the
// third; it must not be negative, as it indexes the array.
QColor caseColour(int variant, bool metal)
{
    if (metal)
        return QColor(150, 155, 165);
    static const QColor colours[] = {QColor(30, 30, 35), QColor(20, 60, 140), QColor(160, 30, 30), QColor(40, 110, 60)};
    return colours[variant % 4];
}

// Draws the outline as a closed polygon with two corners per tooth, one at the full radius and one
// at 86 % of it. With 12 teeth that makes 24 corners, 15° apart.
void drawGear(QPainter& painter, QPointF centre, double radius, int teeth, const QColor& colour)
{
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = M_PI * i / teeth;
        const double r = (i % 2 == 0) ? radius : radius * 0.86;
        const QPointF p(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    painter.setPen(QPen(colour.darker(160), 2));
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.setBrush(colour.darker(130));
    painter.drawEllipse(centre, radius * 0.2, radius * 0.2);
}

} // namespace

QImage drawServoPicture(const QString& name, bool metalCase, int variant)
{
    // Variants 7, 17, 27 and so on are upright, so the demo has both picture shapes. Everything
    // below is sized from the image, so it fits either.
    const bool portrait = variant % 10 == 7;
    QImage image(portrait ? 300 : 400, portrait ? 400 : 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, image.height());
    background.setColorAt(0, QColor(245, 245, 240));
    background.setColorAt(1, QColor(205, 210, 215));
    // A new QImage holds undefined pixels, so the background must cover all of it first.
    painter.fillRect(image.rect(), background);
    const QColor colour = caseColour(variant, metalCase);
    const QRectF body(image.width() * 0.2, image.height() * 0.3, image.width() * 0.6, image.height() * 0.45);
    painter.setPen(QPen(colour.darker(150), 3));
    painter.setBrush(colour);
    // The mounting flange: on a 400 x 300 picture it runs from x = 40 to 360 while the body spans
    // 80 to 320. It is drawn first so that the body covers its middle.
    painter.drawRoundedRect(
        body.adjusted(-image.width() * 0.1, body.height() * 0.3, image.width() * 0.1, -body.height() * 0.45), 6, 6);
    painter.drawRoundedRect(body, 8, 8);
    painter.setBrush(QColor(235, 235, 235));
    const QPointF spline(body.left() + body.width() * 0.3, body.top() + body.height() * 0.3);
    painter.drawEllipse(spline, body.height() * 0.16, body.height() * 0.16);
    painter.setPen(QPen(QColor(240, 240, 240)));
    QFont font = painter.font();
    font.setBold(true);
    // A size in pixels keeps the label in proportion to the body whatever the screen resolution:
    // 135 x 0.16 gives 21.
    font.setPixelSize(int(body.height() * 0.16));
    painter.setFont(font);
    painter.drawText(body.adjusted(8, body.height() * 0.5, -8, -4), Qt::AlignCenter, name);
    return image;
}

QImage drawGearsPicture(bool metal, int variant)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(235, 232, 225));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = metal ? QColor(185, 175, 150) : QColor(245, 245, 245);
    // Only this gear varies, from 24 to 28 teeth.
    drawGear(painter, QPointF(120, 150), 80, 24 + variant % 5, colour);
    drawGear(painter, QPointF(245, 110), 55, 16, colour.darker(110));
    drawGear(painter, QPointF(300, 210), 45, 12, colour);
    return image;
}

// Encodes in memory through a QBuffer that writes into the returned array; a failed save throws
// instead of returning partial data.
QByteArray encodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        throw FileError(QStringLiteral("Impossible de coder une image JPEG."));
    return bytes;
}

void PhotoArchiveWriter::add(const QString& entryName, const QImage& image)
{
    // Encoding happens now, so the list holds compressed bytes rather than whole images.
    m_entries.append({entryName, encodeJpeg(image)});
}

// Takes the bytes as they are, with no encoding or check that they form a picture.
void PhotoArchiveWriter::addRaw(const QString& entryName, const QByteArray& bytes)
{
    m_entries.append({entryName, bytes});
}

// Replaces any archive at this path. The entries are kept, so the same set can be written again
// elsewhere.
void PhotoArchiveWriter::write(const QString& path) const
{
    QFile::remove(path);
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        throw FileError(QStringLiteral("Impossible de créer l'archive « %1 ».").arg(path));
    for (const auto& [name, bytes] : m_entries) {
        QuaZipFile file(&zip);
        // JPEG data does not deflate: entries are stored, which also makes them quick to read.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0) || file.write(bytes) != bytes.size())
            throw FileError(QStringLiteral("Impossible d'écrire « %1 » dans l'archive.").arg(name));
        // A zip is written one entry at a time, so each must be closed before the next is opened.
        file.close();
    }
    zip.close();
    // Closing writes the archive's central directory but returns nothing, so a failure there shows
    // only in the error code.
    if (zip.getZipError() != 0)
        throw FileError(QStringLiteral("Impossible de terminer l'archive « %1 ».").arg(path));
}

} // namespace kestrova
