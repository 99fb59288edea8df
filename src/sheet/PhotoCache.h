// Servo pictures decoded for the photo area, kept for the last few servos shown, and the
// pictures of the neighbouring rows decoded ahead in a worker thread, so that moving through
// the list row by row finds its picture ready. A picture that fails while decoded ahead says
// nothing until its servo is shown.
#pragma once

#include "sheet/PhotoArchive.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <list>
#include <memory>

namespace kestrova {

class PhotoCache {
public:
    // Pictures kept, shown and decoded ahead together.
    static constexpr int kCapacity = 8;

    // Pictures are decoded for a photo area of this width.
    explicit PhotoCache(int width);
    ~PhotoCache();
    PhotoCache(const PhotoCache&) = delete;
    PhotoCache& operator=(const PhotoCache&) = delete;

    // The archive of the run: drops what is kept. The worker reads it through its own handle.
    void setArchive(const PhotoArchive* archive, const QString& path);

    // The picture of an entry the archive holds, waiting for a decode ahead already running or
    // decoding it here; throws FileError when it cannot be read or decoded.
    QImage picture(const QString& entry);
    // Starts decoding these entries (those the archive holds and that are not kept) in order,
    // in the worker; decodes still waiting for an entry no longer asked for are dropped.
    void decodeAhead(const QStringList& entries);

    // Waits until the worker has decoded what it was given.
    void waitForDecodesAhead() { m_worker.waitForDone(); }
    int keptCount() const { return int(m_kept.size()); }

private:
    struct Job;
    std::shared_ptr<Job> find(const QString& entry) const;
    void keep(const std::shared_ptr<Job>& job);
    void run(const std::shared_ptr<Job>& job);

    int m_width;
    const PhotoArchive* m_archive = nullptr;
    QString m_path;
    std::list<std::shared_ptr<Job>> m_kept; // most recent first, at most kCapacity
    std::list<std::shared_ptr<Job>> m_ahead; // queued or running in the worker
    std::shared_ptr<PhotoArchive> m_workerArchive; // used by the worker thread only
    QThreadPool m_worker; // one thread; declared last so that it stops first
};

} // namespace kestrova
