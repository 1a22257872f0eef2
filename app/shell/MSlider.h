#pragma once

#include <QMutex>
#include <QSlider>
#include <QString>

/// A QSlider that jumps straight to a left click outside its handle and can paint a picture
/// behind its groove (the thumbnail strip of the video tools composes one). The picture is
/// read from disk only when the file changed (cached by path, modification time and size),
/// not on every paint.
class MSlider : public QSlider
{
    Q_OBJECT
public:
    explicit MSlider(QWidget* parent = nullptr);
    MSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    /// Stores the path and repaints at once; an empty path paints only the slider.
    void setBackgroundImage(const QString& path);

    /// The value an unhandled left click at `pos` (local) sets, before inversion.
    int valueAt(const QPoint& pos) const;

signals:
    void onGetBackgroundImage(QString backgrounImage);

public slots:
    /// Only stored: the strip that owns the slider reads it as the number of cells it
    /// composes (some callers' notes say this also clears a list of pictures; there is none).
    void setBackgroundImageCount(int count);
    int getBackgroundImageCount();
    QString getBackgroundImage();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRect handleRect() const;

    QString m_backgroundImage;
    int m_backgroundImageCount = 0;
    QMutex m_paintMutex;
};
