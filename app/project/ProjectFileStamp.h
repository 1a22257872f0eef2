#pragma once

#include <QDateTime>
#include <QString>

/// What a project file looked like when the editor last read or wrote it: enough to notice
/// that another program wrote it meanwhile, so a save does not silently replace that work.
class ProjectFileStamp
{
public:
    /// The file as it is now; a missing file gives a stamp that exists() says false of.
    static ProjectFileStamp of(const QString& path);

    bool exists() const { return m_exists; }
    bool operator==(const ProjectFileStamp& other) const;
    bool operator!=(const ProjectFileStamp& other) const { return !(*this == other); }

private:
    bool m_exists = false;
    qint64 m_size = -1;
    QDateTime m_modified;
};
