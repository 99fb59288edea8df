// Size of the servo picture in the photo area: the source fitted to a maximum width, a portrait
// picture to that height instead.
#pragma once

#include <QImage>
#include <QSize>

namespace kestrova {

// The size Redimensionne_JPEG gives a source of the given size; an invalid size when the source
// is empty or maxWidth < 1 (the destination then keeps what it held). Never below 1 x 1.
QSize scaledPhotoSize(QSize source, int maxWidth);

// Puts into destination the whole source stretched to scaledPhotoSize(source.size(), maxWidth).
void Redimensionne_JPEG(const QImage& source, QImage& destination, int maxWidth);

} // namespace kestrova
