// SQLite's quick check of a database file, run on its own read-only connection in a worker
// thread so that a large file does not delay the first window of consultation (on 100 000
// servos the check costs as much as loading the list). The thread starts when the event loop has
// handled what was posted before it (the first paint of a window shown), or when the finding is
// asked for, and runs below the window's thread in priority. What it finds is told through the
// message seam, on the thread that started it, when the check ends. Destroying the object
// interrupts a check still running.
#pragma once

#include <QObject>
#include <QStringList>

#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

namespace kestrova {

class BackgroundQuickCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundQuickCheck(const QString& databasePath, QObject* parent = nullptr);
    ~BackgroundQuickCheck() override;

    // Waits for the end of the check and tells its finding now, if not already told; returns it
    // (empty when the file is sound or could not be checked).
    QStringList finish();

protected:
    bool event(QEvent* event) override;

Q_SIGNALS:
    // Once, after the finding was told; empty when the file is sound or could not be checked.
    void checked(const QStringList& problems);

private:
    void start();
    void tell();

    QString m_databasePath;
    bool m_started = false;
    std::mutex m_mutex;
    sqlite3* m_connection = nullptr; // while the check runs, to interrupt it
    bool m_cancelled = false;
    std::optional<QStringList> m_problems; // set by the worker at its end
    bool m_told = false;
    std::thread m_worker;
};

} // namespace kestrova
