#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>

#include "render/STRunningEffectInfo.h"

class Frame;
class GLDisplayWidget;
class GLHiddenWidget;
class Timeline;

// What every object of a timeline's registry shares (the timeline itself, its clips and their
// readers): the registry key, the in-use mark and the owning timeline, the GL widgets it draws
// with, and its running effects, drawn as render passes over every picture it produces.
//
// Threads: effects are added and removed on the GUI thread (through the display widget's
// context) while the render thread applies them (through the hidden widget's); m_mutex
// guards the effect list and map.
class OvObject
{
public:
    OvObject();
    virtual ~OvObject();

    OvObject(const OvObject&) = delete;
    OvObject& operator=(const OvObject&) = delete;

    // Clears the in-use mark and drops the effects, keeping their programs built for the
    // effects the next rebuild adds again.
    virtual void Clean();
    // Takes the timeline's display widget and that widget's rendering context.
    virtual void SetGLWidget(Timeline* timeline);

    // Adds effect `id` of the catalogue under the caller's `guid` (unique per object); `name`
    // only appears in log lines. 0, or -1 when refused.
    int AddEffect(const QString& id, const QString& guid, int code, const QString& name, float position,
                  float duration, int placement);
    // 0, or -1 when no effect has that id and guid.
    int RemoveEffect(const QString& id, const QString& guid);
    // Removes every effect of one catalogue type; 0.
    int RemoveEffects(int type);
    int RemoveAllEffects();
    // Unregisters the object from its timeline and deletes it. 0, or -1 without a timeline.
    static int DelObject(OvObject* object);

    // Draws the running effects over the picture, in CompareEffects order, each on the result
    // of the one before. `texture` holds the picture while it has no pool entry. A host
    // duration of 0 or less makes every effect active on every frame. 0, or -1 for a null
    // picture or a failed pass (the remaining effects still run).
    int DealRealEffects(std::shared_ptr<Frame> frame, unsigned int texture, int number, float hostDuration,
                        float fps);
    std::shared_ptr<Frame> nullFrame(Timeline* timeline, int number);
    // Whether any effect would draw on frame `number` (same windows as DealRealEffects).
    bool hasActiveEffects(int number, float hostDuration, float fps);

    bool m_inUse = false;
    QString m_key;
    Timeline* m_timeline = nullptr;
    GLDisplayWidget* m_glwidget = nullptr;
    GLHiddenWidget* m_glhiddenwidget = nullptr;
    QMutex m_mutex;
    QList<STRunningEffectInfo> m_effects;
    QMap<QString, QString> m_mapeffects; // guid -> program name

private:
    // One effect's pass; the frame keeps its picture when a pass fails. Each returns 0, or -1
    // for a failed pass.
    int applyFilter(const STRunningEffectInfo& effect, Frame& frame, unsigned int texture, int current, int length);
    int applyMotion(const STRunningEffectInfo& effect, Frame& frame, unsigned int texture, int current, int length);
    int applyTransition(const STRunningEffectInfo& effect, std::shared_ptr<Frame> frame, unsigned int texture,
                        int number, int first, int last, int current, int length, float fps);
    // Hands a pass result to the frame; a negative result only logs `failure`.
    static int takeResult(Frame& frame, int result, const char* failure);
    // Removes the effects `match` selects, giving their programs back; m_mutex is held.
    template <typename Match>
    void removeMatching(Match match, const char* contextFailure, const char* sizeFailure);
};
