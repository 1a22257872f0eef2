/*
 * Looks up the encoder entries of a profile's video side and picks the frame size to offer first
 * for a project's aspect, parsing "W*H" texts into sizes. The list owns its entries and frees them
 * when destroyed.
 */
#include "export/VideoEncoderList.h"

#include <QSize>
#include <QStringList>

VideoEncoderList::~VideoEncoderList()
{
    qDeleteAll(entries);
}

namespace {

// "640*480" → 640 × 480; an unreadable text gives an empty size.
QSize frameSize(const QString& resolution)
{
    // "1280*720" gives 1280 × 720; "1280x720" splits into one part and gives an empty size.
    const QStringList parts = resolution.split(QLatin1Char('*'));
    if (parts.size() != 2)
        return QSize();
    return QSize(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt());
}

bool isFourByThree(const QSize& size)
{
    // 640 × 480: 640*3 = 1920 = 480*4, so it counts as 4:3; empty sizes never do.
    return !size.isEmpty() && size.width() * 3 == size.height() * 4;
}

} // namespace

QString VideoEncoderList::resolutionFor(int aspect) const
{
    // The defaults are the sizes of 16:9 projects (and of the devices' own screens).
    if (aspect != 43)
        return defResolution;
    const QSize standard = frameSize(defResolution);
    if (standard.isEmpty() || isFourByThree(standard))
        return defResolution;
    QString best;
    int bestHeight = 0;
    for (const VideoEncParam* entry : entries) {
        if (entry->encoder.compare(defEncoder, Qt::CaseInsensitive) != 0)
            continue;
        const QSize size = frameSize(entry->resolution);
        // With a default of 1280*720 and default-encoder entries 640*480 and 960*720, 960*720 is
        // chosen: the tallest 4:3 size not above 720.
        if (isFourByThree(size) && size.height() <= standard.height() && size.height() > bestHeight) {
            best = entry->resolution;
            bestHeight = size.height();
        }
    }
    return best.isEmpty() ? defResolution : best;
}

VideoEncParam* VideoEncoderList::find(const QString& encoder, const QString& resolution) const
{
    if (entries.isEmpty())
        return nullptr;
    for (VideoEncParam* entry : entries) {
        if (entry->encoder.compare(encoder, Qt::CaseInsensitive) == 0
            && entry->resolution.compare(resolution, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // Falls back to the first entry rather than null whenever the list has any.
    return entries.first();
}
