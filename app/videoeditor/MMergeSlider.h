#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "shell/MBaseWidget.h"
#include "shell/MSlider.h"

class MListViewItem;
struct StripJobControl;

/// A slider ("mergeSlidbar") over a strip of still frames of a video. The strip is made by a
/// job on Qt's global thread pool that grabs the frames one by one through the tools program
/// and repaints the slider after each; destroying the selector cancels its jobs (a running
/// grab is ended), so no job outlives it by more than one tool run's clean-up. GUI thread.
class MMergeSlider : public MBaseWidget
{
    Q_OBJECT
public:
    MMergeSlider(int width, int height, QWidget* parent = nullptr);
    ~MMergeSlider() override;

    MSlider* getSlider() const { return slider; }

    /// An empty name shows the default picture. Otherwise a new strip file in the small-image
    /// cache folder becomes the slider's picture at once and a job fills it; a duration of 0
    /// is probed from the file (3000 ms when that fails too).
    void loadVideoStrip(const QString& videoFile, qint64 duration);
    /// The same for a library tile: its strip is made once and remembered in the tile.
    void loadTileStrip(MListViewItem* tile);

signals:
    /// Sent by the strip job after each cell it wrote; reaches the slider's repaint queued.
    void sigRepaint();

protected:
    QPointer<MSlider> slider;

private:
    void startStripJob(const QString& videoFile, const QString& stripPath, qint64 duration);

    std::shared_ptr<StripJobControl> m_jobControl;
};
