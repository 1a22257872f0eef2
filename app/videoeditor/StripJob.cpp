/*
 * Paints a strip of still video frames into a picture and rewrites it to a file as each cell
 * fills. The constructor only stores its inputs and run does all the work, cell by cell. It checks
 * the shared cancel flag before and after each grab and hands each finished cell to announceCell,
 * which signals the slider under the shared lock.
 */
#include "videoeditor/StripJob.h"

#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

#include "videoeditor/GrabVideoFrame.h"
#include "videoeditor/MMergeSlider.h"

StripJob::StripJob(MMergeSlider* slider, std::shared_ptr<StripJobControl> control, QString videoFile,
                   QString stripPath, qint64 duration, int width, int height, int cells)
    : m_slider(slider)
    , m_control(std::move(control))
    , m_videoFile(std::move(videoFile))
    , m_stripPath(std::move(stripPath))
    , m_duration(duration)
    , m_width(width)
    , m_height(height)
    , m_cells(cells)
{
}

void StripJob::run()
{
    // Guards the divisions below against zero cells and skips an empty picture.
    if (m_cells <= 0 || m_width <= 0 || m_height <= 0)
        return;
    // For example, duration 60000 with 6 cells over width 600 gives frames at 0, 10000 … 50000 and
    // cells 100 pixels wide.
    const qint64 step = m_duration / m_cells;
    const int cell = m_width / m_cells;

    QImage strip(m_width, m_height, QImage::Format_RGB32);
    QPainter painter(&strip);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(strip.rect(), Qt::transparent);

    for (int i = 0; i < m_cells; ++i) {
        if (m_control->cancelled)
            return;
        // The grab watches the cancel flag so it can end early, and the flag is read again once it
        // returns.
        const QString png = grabVideoFrame(m_videoFile, i * step, cell, m_height, &m_control->cancelled);
        if (m_control->cancelled)
            return;
        // A grab that wrote nothing leaves its cell empty inside the frame.
        const QPixmap frame(png);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
        painter.drawPixmap(i * cell + 1, 1, frame);

        painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        const int left = i * cell;
        int right = (i + 1) * cell + 1;
        // In the example, the last cell's right edge of 601 is pulled back to 599 so that it stays
        // inside the picture.
        if (right >= m_width)
            right = m_width - 1;
        const int bottom = m_height - 1;
        painter.drawLine(left, 0, right, 0);
        painter.drawLine(right, 0, right, bottom);
        painter.drawLine(right, bottom, left, bottom);
        painter.drawLine(left, bottom, left, 0);

        // The selector's slider reads the file when it paints: it must never see half of it.
        QSaveFile file(m_stripPath);
        if (file.open(QIODevice::WriteOnly) && strip.save(&file, "PNG"))
            file.commit();
        if (!announceCell())
            return;
    }
}

bool StripJob::announceCell()
{
    QMutexLocker lock(&m_control->mutex);
    if (m_control->cancelled)
        return false;
    emit m_slider->sigRepaint();
    return true;
}
