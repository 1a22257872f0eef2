#pragma once

#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

class MMergeSlider;

/// What a selector shares with the strip jobs it started: the cancel flag that its
/// destruction sets, and the lock under which a job checks the flag and announces a cell, so
/// no announcement can reach a selector that is being destroyed.
struct StripJobControl
{
    std::atomic_bool cancelled{false};
    QMutex mutex;
};

/// One strip of still frames: `cells` frames of the video at 0, step, 2 × step … (step =
/// duration / cells), each grabbed through the tools program into its cell of a width ×
/// height picture and framed in white. After each cell the picture is written to the strip
/// file (whole, never half) and the selector's sigRepaint is sent. Runs on a pool thread;
/// stops between cells, and ends a running grab, once cancelled.
class StripJob
{
public:
    StripJob(MMergeSlider* slider, std::shared_ptr<StripJobControl> control, QString videoFile, QString stripPath,
             qint64 duration, int width, int height, int cells);

    void run();

private:
    bool announceCell();

    MMergeSlider* m_slider; // only touched under m_control->mutex while not cancelled
    std::shared_ptr<StripJobControl> m_control;
    QString m_videoFile;
    QString m_stripPath;
    qint64 m_duration;
    int m_width;
    int m_height;
    int m_cells;
};
