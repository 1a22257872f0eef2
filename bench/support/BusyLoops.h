#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sched.h>

#include <memory>
#include <vector>

// The two cores a benchmark's "loaded" figure runs on: VORLIN_BENCH_CORES ("6,7"), or the last
// two this program may use.
inline QString benchCores()
{
    const QByteArray chosen = qgetenv("VORLIN_BENCH_CORES");
    if (!chosen.isEmpty())
        return QString::fromLatin1(chosen);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    QStringList found;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && found.size() < 2; --cpu) {
        if (CPU_ISSET(cpu, &allowed))
            found.prepend(QString::number(cpu));
    }
    return found.join(QLatin1Char(','));
}

// One busy loop pinned to each of `cores` ("0,1") while the object lives: the load that a
// benchmark's "loaded" figure is measured beside.
class BusyLoops
{
public:
    explicit BusyLoops(const QString& cores)
    {
        for (const QString& core : cores.split(QLatin1Char(','))) {
            auto loop = std::make_unique<QProcess>();
            loop->start(QStringLiteral("taskset"), {"-c", core, "sh", "-c", "while :; do :; done"});
            loop->waitForStarted();
            m_loops.push_back(std::move(loop));
        }
    }
    ~BusyLoops()
    {
        for (const std::unique_ptr<QProcess>& loop : m_loops) {
            loop->kill();
            loop->waitForFinished();
        }
    }

    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};
