#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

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
