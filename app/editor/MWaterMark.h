#pragma once

#include <QPixmap>
#include <QPointer>

#include "editor/MWaterMarkInfo.h"
#include "shell/MBaseWidget.h"

class QLabel;
class QPushButton;
class MWaterMarkSetting;

/// A user watermark over a video picture: a small frameless child that the user drags
/// (kept inside its parent) and resizes by its lower corners, shows a text or a picture,
/// and opens its settings on a double click. The host reads the settings through
/// getWaterMarkInfo after contentChanged and deletes the watermark after removeMe.
class MWaterMark : public MBaseWidget
{
    Q_OBJECT
public:
    MWaterMark(int width, int height, QWidget* parent);
    ~MWaterMark() override;

    /// The picture with every pixel's alpha scaled by `opacity` (unchanged at 1 or more).
    static QPixmap withOpacity(const QPixmap& picture, double opacity);

    QPointer<MWaterMarkInfo> info;
    QPointer<QLabel> label;
    QPointer<QPushButton> closeButton;
    QPixmap picture;
    bool dragging = false;
    int pressX = 0;
    int pressY = 0;

signals:
    void removeMe(QPointer<MWaterMark> item);
    void contentChanged();

public slots:
    /// The watermark lasts the whole video by default.
    void setVideoInfo(qint64 duration);
    QPointer<MWaterMarkInfo> getWaterMarkInfo();
    /// Shows the settings and keeps them.
    void applyInfo(const MWaterMarkInfo& record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<MWaterMarkSetting> setting;
};
