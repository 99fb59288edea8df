// The photos of the site: each servo's picture and gears picture from "Photos.zip", copied
// scaled as page 0 shows them (250 pixels wide, a portrait picture 250 high), as JPEG files
// named after the servo's Id. The decoding runs on two threads, a batch at a time.
#pragma once

#include "sheet/PhotoArchive.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kestrova {

struct ServoPageContent;

class SitePhotos {
public:
    // zipPath may be missing: the site then has no photos.
    SitePhotos(const QString& zipPath, const QString& outFolder);

    // Queues the servo's two pictures (photos: its Photos text) and names them in its page.
    void add(qint64 id, const QString& photos, ServoPageContent& page);
    // Writes what is still queued.
    void finish();

    int written() const { return m_written; }
    // Entries that could not be read or decoded, left out of the site.
    const QStringList& unread() const { return m_unread; }

private:
    struct Job {
        QByteArray jpeg;
        QString entry;
        QString file;
        bool done = false;
        QString failure;
    };
    void run(QList<Job>& jobs);

    PhotoArchive m_archive;
    QString m_out;
    QList<Job> m_queue;
    int m_written = 0;
    QStringList m_unread;
};

// Width of the photo area of page 0, which the copies take.
inline constexpr int kSitePhotoWidth = 250;

} // namespace kestrova
