#pragma once

#include <QGLFunctions>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include "render/STEffectsInfo.h"
#include "render/STFragmentInfo.h"

// The process-wide rendering context: the fixed catalogue of the built-in effects, keyed by
// effect id ("Trans013", "Filter004", "Motion050"), and the table of built programs that every
// GLHiddenWidget of the process shares (all of them live in one context share group).
class OvGlobalContext : public QObject, public QGLFunctions
{
    Q_OBJECT
public:
    // Created on the first call, from whatever thread, exactly once; never deleted.
    static OvGlobalContext* instance();

    ~OvGlobalContext() override;

    // The filters that only the video editor's effect tool offers (its presets "Filter010",
    // "Filter027", "Filter052", "Filter076", "Filter114", "Filter117"): they are in the
    // catalogue, but the library's default filter catalogue does not list them.
    static const QStringList& editorOnlyFilterIds();

    // Effect id -> catalogue record; immutable after construction, so lookups need no lock.
    QMap<QString, STEffectsInfo> m_mapeffectsinfo;
    // Program name -> built program. Guarded by m_fragMutex: the GUI thread (display paints)
    // and render threads reach it at the same time.
    QMap<QString, STFragmentInfo> m_mapfraginfo;
    QRecursiveMutex m_fragMutex;

    static OvGlobalContext* m_pInstance;

private:
    OvGlobalContext();
};
