#pragma once

#include <QObject>
#include <QString>

// A sample picture or video found in the sample folders. Made only by loadSampleList, owned
// by sampleList. The category texts are translated in this class's context.
class MSample : public QObject
{
    Q_OBJECT
public:
    MSample() = default;

    QString category; // "Sample Color" or "Sample Video", translated
    QString path; // absolute path of the sample file
};
