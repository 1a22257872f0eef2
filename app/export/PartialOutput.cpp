#include "export/PartialOutput.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

PartialOutput::PartialOutput(const QString& target)
    : m_target(target)
{
    const QFileInfo info(target);
    // Hidden and without the video's extension last: a leftover is never offered as a video.
    const QString pattern = info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(info.fileName()));
    QTemporaryFile file(pattern);
    file.setAutoRemove(false);
    if (file.open()) {
        m_path = file.fileName();
        // A temporary file is the owner's alone; the video it becomes is readable as any file the
        // program writes.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                            | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        file.close();
    } else {
        m_path = info.absoluteDir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
    }
}

PartialOutput::~PartialOutput()
{
    discard();
}

bool PartialOutput::commit(QString* error)
{
    if (m_done)
        return false;
    // rename(2) replaces the target in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) == 0) {
        m_done = true;
        return true;
    }
    const int code = errno;
    if (error)
        *error = QStringLiteral("%1 cannot be written: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(code)));
    discard();
    return false;
}

void PartialOutput::discard()
{
    if (m_done)
        return;
    m_done = true;
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        qInfo() << "Export:cannot remove the unfinished output" << m_path;
}
