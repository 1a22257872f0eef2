#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>
#include <qopengl.h>

#include <memory>

class ProgramCache;

// A fixed picture of an effect program, bound after the pass's input pictures.
struct STTextureInfo {
    int index = 0; // the description's "INDEX" (kept, not used for binding)
    QString file; // resource path of the picture
    std::shared_ptr<QImage> image; // decoded once, RGBA8888
};

// One parameter of an effect program; a pass sets uniform `name` from `defaultValue`.
struct STParaInfo {
    QByteArray name; // uniform name: "u_" + the description's NAME
    QString type; // "float" or "int"; other types fail at every pass
    QVariant defaultValue;
    QVariant minValue; // kept, never applied; invalid when absent
    QVariant maxValue;
};

// One built program of the process-wide program table. Records are copied by value: a copy's
// parameter values can be changed (assignFragInfo) without touching the table.
struct STFragmentInfo {
    int refcnt = 1;
    GLuint program = 0; // 0 while not built
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    QString fragFile; // resource path of the fragment source
    QVector<STTextureInfo> textures; // in description order
    QMap<QString, STParaInfo> params; // by parameter name
    std::shared_ptr<ProgramCache> cache; // locations and fixed textures; made with the program
};

// Sets parameter `name` of a record copy to `value` read as `type` ("float" or "int").
// 0, or -1 for an unbuilt record, an unknown parameter or another type.
int assignFragInfo(STFragmentInfo& info, const QString& name, const QString& value, const QString& type);
