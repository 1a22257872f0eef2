/*
 * Records whether a path is a regular file, with its size and modification time, and compares two
 * records field by field. A change in any of the three makes the stamps unequal.
 */
#include "project/ProjectFileStamp.h"

#include <QFileInfo>

ProjectFileStamp ProjectFileStamp::of(const QString& path)
{
    ProjectFileStamp stamp;
    const QFileInfo info(path);
    // Empty paths, missing files and directories all give the default stamp (absent, size -1, null
    // time), and any two such stamps compare equal.
    if (path.isEmpty() || !info.isFile())
        return stamp;
    stamp.m_exists = true;
    stamp.m_size = info.size();
    stamp.m_modified = info.lastModified();
    return stamp;
}

bool ProjectFileStamp::operator==(const ProjectFileStamp& other) const
{
    return m_exists == other.m_exists && m_size == other.m_size && m_modified == other.m_modified;
}
