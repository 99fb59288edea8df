// The photo cache: pictures decoded ahead by the worker's own archive handle, errors met ahead
// kept silent until the picture is asked for, and a bounded number of pictures kept.
#include "sheet/PhotoCache.h"

#include "TestPictures.h"
#include "common/Errors.h"
#include "demo/DemoPictures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

QImage picture(QColor colour, int width = 400, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The shown archive and the worker's archive hold the same entry names in different colours,
// so a picture tells which of the two decoded it.
struct TwoArchives {
    QTemporaryDir dir;
    PhotoArchive shown;
    QString workerPath = dir.filePath(QStringLiteral("worker.zip"));

    explicit TwoArchives(int pictures)
    {
        PhotoArchiveWriter red, blue;
        for (int i = 0; i < pictures; ++i) {
            red.add(QStringLiteral("s%1.jpg").arg(i), picture(Qt::red));
            blue.add(QStringLiteral("s%1.jpg").arg(i), picture(Qt::blue));
        }
        const QByteArray good = encodeJpeg(picture(Qt::green));
        red.addRaw(QStringLiteral("bad.jpg"), good.left(good.size() / 2));
        blue.addRaw(QStringLiteral("bad.jpg"), good.left(good.size() / 2));
        red.write(dir.filePath(QStringLiteral("shown.zip")));
        blue.write(workerPath);
        shown.open(dir.filePath(QStringLiteral("shown.zip")));
    }
};

bool isBlue(const QImage& image)
{
    return centre(image).blue() > 200 && centre(image).red() < 60;
}
bool isRed(const QImage& image)
{
    return centre(image).red() > 200 && centre(image).blue() < 60;
}

} // namespace

TEST(PhotoCache, NeighboursAreDecodedAheadByTheWorker)
{
    TwoArchives archives(4);
    PhotoCache cache(250);
    cache.setArchive(&archives.shown, archives.workerPath);
    const QImage first = cache.picture(QStringLiteral("s0.jpg"));
    EXPECT_TRUE(isRed(first)); // nothing ahead: decoded where asked
    EXPECT_EQ(first.size(), QSize(250, 188));
    cache.decodeAhead({QStringLiteral("s1.jpg"), QStringLiteral("s0.jpg"), QStringLiteral("absent.jpg")});
    cache.waitForDecodesAhead();
    const QImage next = cache.picture(QStringLiteral("s1.jpg"));
    EXPECT_TRUE(isBlue(next));
    EXPECT_EQ(next.size(), QSize(250, 188));
    EXPECT_TRUE(isRed(cache.picture(QStringLiteral("s0.jpg")))); // kept, not decoded again
    EXPECT_THROW(cache.picture(QStringLiteral("absent.jpg")), FileError);
}

TEST(PhotoCache, AnErrorMetAheadWaitsForItsServo)
{
    TwoArchives archives(1);
    PhotoCache cache(250);
    cache.setArchive(&archives.shown, archives.workerPath);
    EXPECT_NO_THROW(cache.decodeAhead({QStringLiteral("bad.jpg")}));
    cache.waitForDecodesAhead();
    EXPECT_NO_THROW(cache.decodeAhead({QStringLiteral("bad.jpg"), QStringLiteral("s0.jpg")}));
    for (int shown = 0; shown < 2; ++shown) { // every time the servo is shown
        try {
            cache.picture(QStringLiteral("bad.jpg"));
            ADD_FAILURE() << "a truncated picture was shown";
        } catch (const FileError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("La photo « bad.jpg » est tronquée."));
        }
    }
}

TEST(PhotoCache, KeepsAFewPicturesOnly)
{
    TwoArchives archives(PhotoCache::kCapacity + 4);
    PhotoCache cache(250);
    cache.setArchive(&archives.shown, archives.workerPath);
    for (int i = 0; i < PhotoCache::kCapacity + 4; ++i) {
        cache.picture(QStringLiteral("s%1.jpg").arg(i));
        cache.decodeAhead({QStringLiteral("s%1.jpg").arg(i + 1)});
        EXPECT_LE(cache.keptCount(), PhotoCache::kCapacity);
    }
    // A new archive drops what was kept.
    cache.setArchive(&archives.shown, archives.workerPath);
    EXPECT_EQ(cache.keptCount(), 0);
    EXPECT_TRUE(isRed(cache.picture(QStringLiteral("s0.jpg"))));
}
