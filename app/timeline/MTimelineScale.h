#pragma once

#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QWidget>

/// One zoom level of the time ruler.
struct ScalePoint
{
    /// Frames (1/20 s) between two labelled divisions at this level.
    int frameCount = 0;
    /// Step inside its doubling: 0 for the doubling's base entry, 1–5 for the steps after it.
    int level = 0;

    bool operator==(const ScalePoint& other) const
    {
        return frameCount == other.frameCount && level == other.level;
    }
};
Q_DECLARE_METATYPE(ScalePoint)
Q_DECLARE_METATYPE(QList<ScalePoint>)

/// The time ruler above the timeline's tracks. It owns the zoom table (finest level first,
/// built for the timeline's length), turns the chosen zoom value into pixels per timeline
/// frame (`frameWidth`), paints time labels and ticks, and turns presses, drags and the
/// wheel into seek and zoom requests. Time is counted in timeline frames of 1/20 s.
/// GUI thread only.
class MTimelineScale : public QWidget
{
    Q_OBJECT
public:
    explicit MTimelineScale(QWidget* parent = nullptr);

    /// The timeline counts its positions and lengths in frames at this rate, whatever the media's.
    static constexpr int kFramesPerSecond = 20;

    /// Length of the ruler in frames.
    qint64 totalFrames() const { return m_totalFrames; }
    /// Pixels per timeline frame at the current level.
    double frameWidth() const { return m_frameWidth; }
    /// The last zoom value applied; 0 is the coarsest level.
    int currentZoom() const { return m_currentZoom; }
    /// Frames per labelled division at the current level (its doubling's base entry).
    int baseFrames() const { return m_baseFrames; }
    const QList<ScalePoint>& zoomTable() const { return m_zoomTable; }
    int minimumRulerWidth() const { return m_minimumWidth; }

signals:
    /// Wheel: vertical delta / 5; left drag: int(horizontal distance from the press / 10.0).
    void dragTimeScale(int offset);
    /// Every changeViewZoom that selects a level.
    void signScaleChanged(int scalePanelWidth, double frameWidth);
    /// Every rebuild of the zoom table.
    void onTimeArrayChanged(QList<ScalePoint> timeArray);
    /// Every press: the frame under the pointer (nearest frame minus 1).
    void signalClickPos(qlonglong frameNumber);

public slots:
    /// \param maxDuration timeline length in milliseconds; the ruler covers at least 10 minutes.
    void setMaxDuration(qlonglong maxDuration);
    /// Selects level (table size - 1 - zoomVal); out-of-range values do nothing.
    void changeViewZoom(int zoomVal);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildZoomTable(qint64 total);

    int m_minimumWidth;
    QPoint m_pressPoint;
    int m_currentZoom = 3;
    qint64 m_totalFrames = 0;
    int m_baseFrames = 10;
    double m_frameWidth = 1.0;
    QList<ScalePoint> m_zoomTable;
};
