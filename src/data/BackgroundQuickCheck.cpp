#include "data/BackgroundQuickCheck.h"

#include "common/Messages.h"
#include "data/Database.h"
#include "data/SqliteRows.h"
#include "data/StartupChecks.h"

#include <QCoreApplication>
#include <QEvent>

#include <sqlite3.h>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kestrova {
namespace {

const QEvent::Type kStartEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

BackgroundQuickCheck::BackgroundQuickCheck(const QString& databasePath, QObject* parent)
    : QObject(parent), m_databasePath(databasePath)
{
    // Posted behind the window's first paint, which Qt posts at the same low priority.
    QCoreApplication::postEvent(this, new QEvent(kStartEvent), Qt::LowEventPriority);
}

bool BackgroundQuickCheck::event(QEvent* event)
{
    if (event->type() != kStartEvent)
        return QObject::event(event);
    start();
    return true;
}

void BackgroundQuickCheck::start()
{
    if (m_started)
        return;
    m_started = true;
    m_worker = std::thread([this, databasePath = m_databasePath] {
#ifdef __linux__
        // Below the window's thread, should the processors be busy.
        setpriority(PRIO_PROCESS, id_t(gettid()), 10);
#endif
        QStringList problems;
        try {
            // A connection of this thread's own, gone before the thread ends.
            Database database;
            database.open(databasePath, true);
            {
                const std::lock_guard lock(m_mutex);
                if (m_cancelled)
                    return;
                m_connection = sqliteConnection(database.handle());
            }
            // The check reads each page once: a small cache keeps the program's memory as it was.
            database.exec(QStringLiteral("PRAGMA cache_size = -256"));
            problems = quickCheckProblems(database);
        } catch (const std::exception&) {
            // Interrupted, or the file went away since it was opened: nothing to tell.
            problems.clear();
        }
        const std::lock_guard lock(m_mutex);
        m_connection = nullptr;
        if (m_cancelled)
            return;
        m_problems = problems;
        QMetaObject::invokeMethod(this, &BackgroundQuickCheck::tell, Qt::QueuedConnection);
    });
}

BackgroundQuickCheck::~BackgroundQuickCheck()
{
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        if (m_connection)
            sqlite3_interrupt(m_connection);
    }
    if (m_worker.joinable())
        m_worker.join();
}

QStringList BackgroundQuickCheck::finish()
{
    start();
    if (m_worker.joinable())
        m_worker.join();
    tell();
    const std::lock_guard lock(m_mutex);
    return m_problems.value_or(QStringList());
}

void BackgroundQuickCheck::tell()
{
    QStringList problems;
    {
        const std::lock_guard lock(m_mutex);
        if (m_told || !m_problems)
            return;
        m_told = true;
        problems = *m_problems;
    }
    if (!problems.isEmpty())
        messages().error(damagedDatabaseWarning(problems));
    Q_EMIT checked(problems);
}

} // namespace kestrova
