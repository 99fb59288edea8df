// Photo area sizes, archive entry lookup and the refusal of damaged pictures.
#include "TestPictures.h"
#include "common/Errors.h"
#include "demo/DemoPictures.h"
#include "sheet/PhotoArchive.h"
#include "sheet/PhotoScaling.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// A zip holding the given entries, in a temporary folder.
struct ArchiveFixture {
    // Members are destroyed in reverse order, so the archive goes before the folder that holds its
    // file.
    QTemporaryDir dir;
    PhotoArchive archive;
    QString path() const { return dir.filePath(QStringLiteral("Photos.zip")); }
    // A failed ASSERT_TRUE leaves this method only, not the calling test, which would then run on
    // with an archive that did not open.
    void write(const PhotoArchiveWriter& writer)
    {
        writer.write(path());
        ASSERT_TRUE(archive.open(path()));
    }
};

} // namespace

TEST(PhotoScaling, SizesOfTheShownPicture)
{
    // The longer side becomes 250 and the other keeps the ratio: 400 x 600 gives 400·250/600 =
    // 166.67, so 167 wide. A picture smaller than the area is enlarged, as 100 x 100 shows.
    struct Case {
        QSize source;
        QSize shown;
    };
    const Case cases[] = {
        {{250, 100}, {250, 100}}, {{1000, 500}, {250, 125}}, {{100, 100}, {250, 250}}, {{400, 600}, {167, 250}},
        {{1600, 1200}, {250, 188}}, // 187.5 rounds to the even 188
        {{20000, 1}, {250, 1}}, // a sliver keeps one row
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaledPhotoSize(c.source, 250), c.shown) << c.source.width() << "x" << c.source.height();
    // QSize counts 0 x 0 as valid, so the refusal has to come back with a negative side, as a
    // default QSize has.
    EXPECT_FALSE(scaledPhotoSize({0, 0}, 250).isValid());
    EXPECT_FALSE(scaledPhotoSize({100, 100}, 0).isValid());

    QImage destination = filledPicture(3, 3);
    Redimensionne_JPEG(QImage(), destination, 250);
    EXPECT_EQ(destination.size(), QSize(3, 3)); // an empty source leaves the destination alone
}

TEST(PhotoDecoding, DecodesAtTheShownSizeWhateverTheSource)
{
    for (const QSize size : {QSize(250, 100), QSize(1000, 500), QSize(100, 100), QSize(400, 600), QSize(1600, 1200)}) {
        const QImage image
            = decodePhoto(encodeJpeg(filledPicture(size.width(), size.height())), 250, QStringLiteral("a.jpg"));
        EXPECT_EQ(image.size(), scaledPhotoSize(size, 250));
        // JPEG is lossy, so the blue of the middle pixel is given a margin of 8 levels instead of
        // an exact value.
        EXPECT_NEAR(qBlue(image.pixel(image.width() / 2, image.height() / 2)), 160, 8);
    }
    // Bytes after the end marker (zero padding, a camera's trailer) do not spoil the picture.
    const QByteArray good = encodeJpeg(filledPicture(300, 200));
    // The second tail opens with FF D8, the marker that starts a JPEG, so a new start after the
    // end must not count as a cut picture. 300 x 200 gives 250 x 166.67, hence 167.
    for (const QByteArray& tail : {QByteArray(64, '\0'), QByteArray("\xFF\xD8 trailer of a camera \x01\x02", 24)})
        EXPECT_EQ(decodePhoto(good + tail, 250, QStringLiteral("a.jpg")).size(), QSize(250, 167));
}

TEST(PhotoDecoding, DamagedPicturesRaiseAFileError)
{
    const QByteArray good = encodeJpeg(filledPicture(300, 200));
    QByteArray huge = good;
    // Start-of-frame marker: height and width follow its length and precision bytes.
    const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    // indexOf gives -1 when the marker is absent, and the writes below would then land on the
    // wrong bytes.
    ASSERT_GT(sof, 0);
    // Both sizes are stored high byte first: EA 60 is 60000. Height sits at offsets 5 and 6 from
    // the marker, width at 7 and 8.
    huge[sof + 5] = char(0xEA), huge[sof + 6] = char(0x60), huge[sof + 7] = char(0xEA), huge[sof + 8] = char(0x60);
    // The largest size a JPEG can declare: Qt's reader gives no size at all for it.
    QByteArray largest = huge;
    for (int i = 5; i <= 8; ++i)
        largest[sof + i] = char(0xFF);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // The first two inputs lack the JPEG start marker and are refused as no JPEG at all. The cut
    // ones still begin like a JPEG, even at 20 bytes, and are reported as truncated.
    const Case cases[] = {
        {"text", QByteArray("pas une image"), "n'est pas une image JPEG"},
        {"empty", QByteArray(), "n'est pas une image JPEG"},
        {"truncated", good.left(good.size() / 2), "est tronquée"},
        {"cut before its frame header", good.left(20), "est tronquée"},
        {"end marker cut off, then padded", good.left(good.size() - 2) + QByteArray(8, '\0'), "est tronquée"},
        {"absurd size", huge, "dimensions invalides (60000 x 60000)"},
        {"largest declared size", largest, "dimensions invalides (65535 x 65535)"},
    };
    for (const Case& c : cases) {
        try {
            decodePhoto(c.bytes, 250, QStringLiteral("s1.jpg"));
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.what;
        } catch (const FileError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message))) << c.what << ": " << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("« s1.jpg »")));
        }
    }
}

TEST(PhotoArchive, EntriesAreFoundByExactNameOnly)
{
    EXPECT_EQ(photoEntryName(QStringLiteral("ab12"), 0), QStringLiteral("ab12.jpg"));
    EXPECT_EQ(photoEntryName(QStringLiteral("ab12"), 1), QStringLiteral("ab12g.jpg"));
    // An empty photo name is not refused here: the suffix and the extension are still added.
    EXPECT_EQ(photoEntryName(QString(), 1), QStringLiteral("g.jpg"));

    ArchiveFixture fixture;
    PhotoArchiveWriter writer;
    writer.add(QStringLiteral("ab12.jpg"), filledPicture(40, 30));
    writer.add(QStringLiteral("sub/cd.jpg"), filledPicture(40, 30));
    fixture.write(writer);
    EXPECT_TRUE(fixture.archive.contains(QStringLiteral("ab12.jpg")));
    EXPECT_FALSE(fixture.archive.contains(QStringLiteral("AB12.jpg")));
    // Paths are compared as written, without resolving "..", "." or letter case, so these
    // spellings miss an entry that exists.
    EXPECT_FALSE(fixture.archive.contains(QStringLiteral("../ab12.jpg")));
    EXPECT_FALSE(fixture.archive.contains(QStringLiteral("./ab12.jpg")));
    EXPECT_TRUE(fixture.archive.contains(QStringLiteral("sub/cd.jpg")));
    EXPECT_EQ(decodePhoto(fixture.archive.read(QStringLiteral("sub/cd.jpg")), 250, {}).size(), QSize(250, 188));
    EXPECT_THROW(fixture.archive.read(QStringLiteral("../ab12.jpg")), FileError);
}

TEST(PhotoArchive, DamagedEntryAndNonZipFile)
{
    ArchiveFixture fixture;
    PhotoArchiveWriter writer;
    writer.add(QStringLiteral("ab12.jpg"), filledPicture(400, 300));
    // The writer is called directly because fixture.write would open the archive before its bytes
    // are damaged.
    writer.write(fixture.path());
    QFile file(fixture.path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // XOR with a value other than zero changes each byte it touches. The zip's directory lies at
    // the end of the file, so opening and contains() still succeed and the damage shows on read().
    for (int i = 80; i < 200; ++i) // inside the compressed data of the only entry
        bytes[i] = char(bytes[i] ^ 0x5A);
    // readAll left the position at the end; without this seek the bytes would be appended and the
    // good entry kept.
    file.seek(0);
    file.write(bytes);
    file.close();
    ASSERT_TRUE(fixture.archive.open(fixture.path()));
    EXPECT_TRUE(fixture.archive.contains(QStringLiteral("ab12.jpg")));
    EXPECT_THROW(fixture.archive.read(QStringLiteral("ab12.jpg")), FileError);

    QFile notZip(fixture.dir.filePath(QStringLiteral("Faux.zip")));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("ceci n'est pas une archive");
    notZip.close();
    // The archive was open until now: a failed open must also let go of the previous file.
    EXPECT_FALSE(fixture.archive.open(notZip.fileName()));
    EXPECT_FALSE(fixture.archive.isOpen());
    EXPECT_FALSE(fixture.archive.open(fixture.dir.filePath(QStringLiteral("Absente.zip"))));
}
