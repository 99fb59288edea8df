/*
 * Takes servo photos out of a zip archive and writes them as scaled JPEG files, in batches. add()
 * gives the page a photo's name and size at once and queues the decoding. finish() runs the queue
 * on two threads, then sorts the results on the calling thread; it must also be called after the
 * last add(), since a part batch may still be waiting. Unreadable photos are listed and passed
 * over, while a failed write throws.
 */
#include "publish/SitePhotos.h"

#include "common/Errors.h"
#include "publish/ServoPage.h"
#include "sheet/PhotoScaling.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>

#include <future>

namespace kestrova {
namespace {

constexpr qsizetype kBatch = 64;

// Reads the size without decoding the picture. The copy is needed because QBuffer takes a pointer
// to a non-const array.
QSize declaredSize(const QByteArray& jpeg)
{
    QByteArray data = jpeg;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").size();
}

} // namespace

SitePhotos::SitePhotos(const QString& zipPath, const QString& outFolder) : m_out(outFolder)
{
    m_archive.open(zipPath);
}

void SitePhotos::add(qint64 id, const QString& photos, ServoPageContent& page)
{
    if (!m_archive.isOpen() || photos.isEmpty())
        return;
    for (int choice = 0; choice < 2; ++choice) {
        const QString entry = photoEntryName(photos, choice);
        if (!m_archive.contains(entry))
            continue;
        Job job;
        job.entry = entry;
        try {
            job.jpeg = m_archive.read(entry);
        } catch (const AppError&) {
            m_unread.append(entry);
            continue;
        }
        const QSize size = scaledPhotoSize(declaredSize(job.jpeg), kSitePhotoWidth);
        if (!size.isValid()) {
            m_unread.append(entry);
            continue;
        }
        const QString name
            = QStringLiteral("photos/%1%2.jpg").arg(id).arg(choice == 0 ? QString() : QStringLiteral("g"));
        // mid(7) drops "photos/": the second picture of servo 12 is "photos/12g.jpg" for the page
        // and "12g.jpg" inside m_out, which must therefore be the photos folder itself.
        job.file = QDir(m_out).filePath(name.mid(7));
        (choice == 0 ? page.photo : page.gears) = SitePhoto{name, size};
        m_queue.append(std::move(job));
    }
    // Tested after both pictures, so a batch can reach 65 jobs: 63 waiting plus 2.
    if (m_queue.size() >= kBatch)
        finish();
}

void SitePhotos::finish()
{
    run(m_queue);
    for (const Job& job : m_queue) {
        // failure is set only when the writer fails; a photo that cannot be decoded leaves it
        // empty and goes to the unread list below.
        if (!job.failure.isEmpty())
            throw FileError(QStringLiteral("Écriture impossible de « %1 » : %2.").arg(job.file, job.failure));
        if (job.done)
            ++m_written;
        else
            m_unread.append(job.entry);
    }
    m_queue.clear();
}

void SitePhotos::run(QList<Job>& jobs)
{
    // data() detaches the shared list once, before the second thread starts; after that both
    // threads use the plain pointer.
    Job* const all = jobs.data(); // each thread takes its own jobs
    const qsizetype count = jobs.size();
    const auto work = [all, count](qsizetype first, qsizetype step) {
        for (qsizetype i = first; i < count; i += step) {
            Job& job = all[i];
            try {
                const QImage image = decodePhoto(job.jpeg, kSitePhotoWidth, job.entry);
                QImageWriter writer(job.file, "jpeg");
                writer.setQuality(85);
                job.done = writer.write(image);
                if (!job.done)
                    job.failure = writer.errorString();
            } catch (const AppError&) {
                job.done = false;
            }
        }
    };
    // Two halves: one on a second thread, one here.
    std::future<void> other = std::async(std::launch::async, work, 1, 2);
    // With 5 jobs, 0, 2 and 4 run here and 1 and 3 on the other thread, so no job is shared.
    work(0, 2);
    // Waits for the other half and rethrows any exception it let through; results may be read only
    // after this.
    other.get();
}

} // namespace kestrova
