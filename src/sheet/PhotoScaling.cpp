// Picture scaling with the rounding the photo area relies on (halves to the even neighbour).
#include "sheet/PhotoScaling.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <limits>

namespace kestrova {

QSize scaledPhotoSize(QSize source, int maxWidth)
{
    if (source.isEmpty() || maxWidth < 1)
        return {};
    const double ratio = double(source.height()) / double(source.width());
    // A sliver of a picture keeps at least one pixel each way rather than vanishing.
    const qint64 width = std::max<qint64>(1, ratio > 1 ? roundHalfEven(maxWidth / ratio) : maxWidth);
    const qint64 height = std::max<qint64>(1, roundHalfEven(double(width) * ratio));
    return {int(width), int(std::min<qint64>(height, std::numeric_limits<int>::max()))};
}

void Redimensionne_JPEG(const QImage& source, QImage& destination, int maxWidth)
{
    const QSize size = scaledPhotoSize(source.size(), maxWidth);
    if (!size.isValid())
        return;
    destination = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace kestrova
