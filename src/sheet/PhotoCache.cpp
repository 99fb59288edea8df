#include "sheet/PhotoCache.h"

#include "common/Errors.h"

#include <QMutex>
#include <QWaitCondition>

#include <algorithm>

namespace kestrova {

// One picture: waiting, being decoded by the worker, or done with its image or its error.
struct PhotoCache::Job {
    enum class State { Waiting, Running, Done, Dropped };
    QString entry;
    QMutex mutex;
    QWaitCondition finished;
    State state = State::Waiting;
    QImage image;
    bool failed = false;
    QString error; // the text of the error met reading or decoding

    // Decodes with the given archive unless the job was dropped or taken meanwhile.
    void decode(const PhotoArchive& archive, int width)
    {
        {
            QMutexLocker lock(&mutex);
            if (state != State::Waiting)
                return;
            state = State::Running;
        }
        QImage decoded;
        QString failure;
        bool hasFailed = false;
        try {
            decoded = decodePhoto(archive.read(entry), width, entry);
        } catch (const std::exception& e) {
            hasFailed = true;
            failure = errorText(e);
        }
        QMutexLocker lock(&mutex);
        image = std::move(decoded);
        failed = hasFailed;
        error = std::move(failure);
        state = State::Done;
        finished.wakeAll();
    }
};

PhotoCache::PhotoCache(int width) : m_width(width)
{
    m_worker.setMaxThreadCount(1);
}

PhotoCache::~PhotoCache()
{
    for (const auto& job : m_ahead) {
        QMutexLocker lock(&job->mutex);
        if (job->state == Job::State::Waiting)
            job->state = Job::State::Dropped;
    }
    m_worker.waitForDone();
}

void PhotoCache::setArchive(const PhotoArchive* archive, const QString& path)
{
    decodeAhead({});
    m_worker.waitForDone();
    m_kept.clear();
    m_ahead.clear();
    m_workerArchive.reset();
    m_archive = archive;
    m_path = path;
}

std::shared_ptr<PhotoCache::Job> PhotoCache::find(const QString& entry) const
{
    for (const auto* list : {&m_kept, &m_ahead}) {
        const auto it = std::find_if(list->begin(), list->end(), [&](const auto& job) { return job->entry == entry; });
        if (it != list->end())
            return *it;
    }
    return nullptr;
}

void PhotoCache::keep(const std::shared_ptr<Job>& job)
{
    m_kept.remove(job);
    m_kept.push_front(job);
    while (int(m_kept.size()) > kCapacity)
        m_kept.pop_back();
}

QImage PhotoCache::picture(const QString& entry)
{
    std::shared_ptr<Job> job = find(entry);
    if (!job) {
        job = std::make_shared<Job>();
        job->entry = entry;
    }
    // A job still waiting in the worker's queue is decoded here at once; a running one is
    // waited for.
    job->decode(*m_archive, m_width);
    {
        QMutexLocker lock(&job->mutex);
        while (job->state != Job::State::Done)
            job->finished.wait(&job->mutex);
    }
    m_ahead.remove(job);
    keep(job);
    if (job->failed)
        throw FileError(job->error);
    return job->image;
}

void PhotoCache::decodeAhead(const QStringList& entries)
{
    // Finished decodes join the kept pictures; waiting ones no longer asked for are dropped.
    for (auto it = m_ahead.begin(); it != m_ahead.end();) {
        const std::shared_ptr<Job> job = *it;
        QMutexLocker lock(&job->mutex);
        const bool done = job->state == Job::State::Done;
        const bool wanted = entries.contains(job->entry);
        if (job->state == Job::State::Waiting && !wanted)
            job->state = Job::State::Dropped;
        lock.unlock();
        if (done && wanted)
            keep(job);
        if (done || job->state == Job::State::Dropped) {
            it = m_ahead.erase(it);
            continue;
        }
        ++it;
    }
    if (!m_archive || !m_archive->isOpen())
        return;
    for (const QString& entry : entries) {
        if (!m_archive->contains(entry) || find(entry))
            continue;
        auto job = std::make_shared<Job>();
        job->entry = entry;
        m_ahead.push_back(job);
        run(job);
    }
}

void PhotoCache::run(const std::shared_ptr<Job>& job)
{
    if (!m_workerArchive) {
        m_workerArchive = std::make_shared<PhotoArchive>();
        const std::shared_ptr<PhotoArchive> archive = m_workerArchive;
        const QString path = m_path;
        // Opened by the worker itself: QuaZip handles are not shared between threads.
        m_worker.start([archive, path] { archive->open(path); });
    }
    const std::shared_ptr<PhotoArchive> archive = m_workerArchive;
    const int width = m_width;
    // Without its own handle the worker leaves the job waiting: it is then decoded when shown.
    m_worker.start([archive, job, width] {
        if (archive->isOpen())
            job->decode(*archive, width);
    });
}

} // namespace kestrova
