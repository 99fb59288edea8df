// Where the GUI thread's time goes: with KESTROVA_PAINT_PROFILE set, the benchmark programs run
// under this application object, which prints at the end the CPU time spent handling each kind
// of event per receiver (inclusive: an event sent while handling another counts in both).
#pragma once

#include "BenchFolders.h"
#include "app/Application.h"

#include <QEvent>
#include <QHash>
#include <QMetaEnum>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>

namespace kestrova::bench {

class ProfilingApplication : public Application {
public:
    using Application::Application;

    ~ProfilingApplication() override
    {
        QList<QPair<double, QString>> rows;
        for (auto it = m_total.cbegin(); it != m_total.cend(); ++it)
            rows.append({it.value(), it.key()});
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& row : rows.mid(0, 40))
            std::fprintf(stderr, "%10.1f ms %7d %9.0f px  %s\n", row.first * 1000, m_count.value(row.second),
                m_pixels.value(row.second) / std::max(1, m_count.value(row.second)), qPrintable(row.second));
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        // The receiver may be gone once handled (deferred deletion): named first.
        const QString key = QString::number(m_depth) + QLatin1Char(' ')
            + QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type())) + QLatin1Char(' ')
            + QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ') + receiver->objectName()
            + QLatin1Char(' ') + (receiver->parent() ? receiver->parent()->objectName() : QString());
        ++m_depth;
        const double start = threadCpuSeconds();
        const bool done = Application::notify(receiver, event);
        const double spent = threadCpuSeconds() - start;
        --m_depth;
        if (event->type() == QEvent::Paint) {
            const QRect area = static_cast<QPaintEvent*>(event)->region().boundingRect();
            m_pixels[key] += double(area.width()) * area.height();
        }
        m_total[key] += spent;
        m_count[key] += 1;
        return done;
    }

private:
    int m_depth = 0;
    QHash<QString, double> m_total;
    QHash<QString, int> m_count;
    QHash<QString, double> m_pixels; // painted area of paint events, summed
};

} // namespace kestrova::bench
