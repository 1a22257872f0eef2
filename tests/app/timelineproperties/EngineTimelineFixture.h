#pragma once

#include <gtest/gtest.h>

#include <QGLFormat>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "RenderContext.h"
#include "model/Clip.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "project/MItemData.h"
#include "readers/FFmpegReader.h"
#include "readers/QtImageReader.h"
#include "render/GLDisplayWidget.h"

// Real engine timelines at 20 fps over a rendering context on the test's thread, a folder for
// media made by the test, and item records the fixture owns.
class EngineTimelineFixture : public ::testing::Test
{
protected:
    explicit EngineTimelineFixture(QSize canvas = QSize(1280, 720))
        : m_context(canvas)
        , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
    {
        m_context.widget().makeCurrent();
    }

    ~EngineTimelineFixture() override
    {
        for (const std::unique_ptr<Timeline>& timeline : m_timelines) {
            timeline->Begin();
            timeline->End();
        }
    }

    Timeline* timeline(QSize size = QSize(1280, 720))
    {
        m_timelines.push_back(std::make_unique<Timeline>(m_display.get(), size.width(), size.height(),
                                                         Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO));
        return m_timelines.back().get();
    }

    MItemData* item(ItemType type = ItemTypeVideo)
    {
        auto* made = new MItemData(&m_items);
        made->itemtype = type;
        made->id = QStringLiteral("item%1").arg(m_items.children().size());
        return made;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A picture file of `size` whose left half is `left` and right half `right`.
    QString halvesPicture(const QString& name, QSize size, const QColor& left, const QColor& right)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(right);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                picture.setPixelColor(x, y, left);
        EXPECT_TRUE(picture.save(path(name)));
        return path(name);
    }

    struct MediaClip {
        Clip* clip = nullptr;
        ReaderBase* reader = nullptr;
    };

    // The clip and reader of a media item under the keys the builder uses, opened, not yet on
    // the timeline.
    static MediaClip openMediaClip(Timeline* timeline, MItemData* item)
    {
        bool existed = false;
        MediaClip made;
        made.clip = Clip::NewObject(ObjectKey{timeline, item->id}, existed);
        const ObjectKey readerKey{timeline, item->id + QStringLiteral("_reader")};
        if (!item->videoFile.isEmpty()) {
            FFmpegReader* reader = FFmpegReader::NewObject(readerKey, existed);
            reader->setFileName(item->getFilePath(), true, 256, false, false, false);
            made.reader = reader;
        } else {
            QtImageReader* reader = QtImageReader::NewObject(readerKey, existed);
            reader->setFileName(item->getFilePath(), true, 256, false);
            made.reader = reader;
        }
        made.clip->Reader(made.reader);
        return made;
    }

    // Every registered object of class T.
    template <typename T>
    static std::vector<T*> registered(Timeline* timeline)
    {
        std::vector<T*> found;
        for (OvObject* object : timeline->existObects)
            if (T* typed = dynamic_cast<T*>(object))
                found.push_back(typed);
        return found;
    }

    // The composed picture of a timeline frame, read back upright.
    QImage composed(Timeline* timeline, long long number)
    {
        std::shared_ptr<Frame> frame = timeline->GetFrame(number);
        if (!frame || frame->fbo_idx < 0)
            return {};
        m_context.widget().makeCurrent();
        return m_context.readEntry(frame->fbo_idx);
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    QObject m_items; // parent of the records
    std::vector<std::unique_ptr<Timeline>> m_timelines;
    QTemporaryDir m_dir;
};
