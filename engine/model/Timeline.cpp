#include "model/Timeline.h"

#include <QDebug>

#include "model/Clip.h"
#include "model/Frame.h"
#include "render/GLHiddenWidget.h"

Clip* Timeline::FindTopClip(long long frame)
{
    const float rate = info.fps.ToFloat();
    for (Clip* clip : qAsConst(clips)) {
        if (clip->layer == 0 && clip->firstTimelineFrame(rate) <= frame && frame <= clip->lastTimelineFrame(rate))
            return clip;
    }
    return nullptr;
}

std::shared_ptr<Frame> Timeline::blackFrame(int n)
{
    if (!blackImage) {
        blackImage = std::make_shared<QImage>(blackImageWidth, blackImageHeight, QImage::Format_RGBA8888);
        blackImage->fill(Qt::transparent);
        if (!hiddenWidget || hiddenWidget->makeCurrentOut() != 0)
            qInfo() << "Timeline::blackFrame error m_glwidget->makeCurrentOut";
        if (hiddenWidget) {
            blackTexture = hiddenWidget->load2DTextureInOut(blackImageWidth, blackImageHeight, blackImage->constBits());
            hiddenWidget->doneCurrentOut();
        }
    }
    if (blackFrameCache) {
        blackFrameCache->number = n;
        return blackFrameCache;
    }
    blackFrameCache = std::make_shared<Frame>(n, displayWidget);
    if (!hiddenWidget || hiddenWidget->makeCurrentOut() != 0)
        qInfo() << "Timeline::blackFrame error m_glhiddenwidget->makeCurrentOut";
    if (hiddenWidget) {
        const int result = hiddenWidget->fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, blackTexture,
                                                                       1.0f, 1.0f, 0, true,
                                                                       blackFrameCache->fbo_idx < 0);
        hiddenWidget->doneCurrentOut();
        if (result < 0)
            qInfo() << "Timeline::blackFrame fragRenderForOtherThread error";
        else
            blackFrameCache->SetFboIdx(result);
    }
    return blackFrameCache;
}

void Timeline::RemoveObject(OvObject* object)
{
    const auto entry = objs.find(object);
    if (entry == objs.end()) {
        qInfo() << "Timeline::RemoveObject error. objs no such object: " << static_cast<void*>(object);
        return;
    }
    const QString key = entry.value();
    if (existObects.contains(key))
        existObects.remove(key);
    else
        qInfo() << "Timeline::RemoveObject error. existObects no such id: " << key;
    objs.erase(entry);
}
