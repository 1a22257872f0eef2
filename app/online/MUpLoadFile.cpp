/*
 * Presents the head bytes, the file and the tail bytes as one read-only, seekable stream.
 * m_delivered is the position across all three parts. readData serves the head, then the file,
 * then the tail, and one call may span all three. seek moves the device and the file together.
 * openFile must succeed before reading; writes are refused.
 */
#include "online/MUpLoadFile.h"

#include <QFile>

#include <algorithm>
#include <cstring>

MUpLoadFile::MUpLoadFile(const QString& path, const QByteArray& head, const QByteArray& tail, QObject* parent)
    : QIODevice(parent)
    , m_file(new QFile(path, this))
    , m_head(head)
    , m_tail(tail)
{
}

MUpLoadFile::~MUpLoadFile() = default;

bool MUpLoadFile::openFile()
{
    // The file is opened first, so the device is never open over a file that is not.
    if (!m_file->open(QIODevice::ReadOnly))
        return false;
    return open(QIODevice::ReadOnly);
}

qint64 MUpLoadFile::size() const
{
    // For example, a head of 100 bytes, a file of 1000 and a tail of 50 give 1150.
    return m_head.size() + m_file->size() + m_tail.size();
}

bool MUpLoadFile::seek(qint64 pos)
{
    if (pos < 0 || pos > size() || !QIODevice::seek(pos))
        return false;
    // The matching file offset, with head 100 and file 1000: pos 50 gives 0, pos 600 gives 500,
    // pos 1120 gives 1000 (the tail).
    const qint64 inFile = std::clamp<qint64>(pos - m_head.size(), 0, m_file->size());
    if (!m_file->seek(inFile))
        return false;
    // Changed only after both seeks succeeded.
    m_delivered = pos;
    return true;
}

qint64 MUpLoadFile::readData(char* data, qint64 maxSize)
{
    if (!m_file->isOpen())
        return -1;
    const qint64 headSize = m_head.size();
    const qint64 fileEnd = headSize + m_file->size();
    const qint64 total = fileEnd + m_tail.size();
    qint64 handed = 0;

    if (m_delivered < headSize && handed < maxSize) {
        const qint64 count = std::min(headSize - m_delivered, maxSize - handed);
        std::memcpy(data + handed, m_head.constData() + m_delivered, size_t(count));
        handed += count;
        m_delivered += count;
    }
    if (m_delivered >= headSize && m_delivered < fileEnd && handed < maxSize) {
        // QFile may return fewer bytes than asked.
        const qint64 count = m_file->read(data + handed, std::min(fileEnd - m_delivered, maxSize - handed));
        if (count < 0)
            return -1;
        handed += count;
        m_delivered += count;
        // A short read of the file: the tail waits for the next call.
        if (m_delivered < fileEnd)
            return handed;
    }
    if (m_delivered >= fileEnd && m_delivered < total && handed < maxSize) {
        const qint64 count = std::min(total - m_delivered, maxSize - handed);
        // The offset into the tail is the stream position minus the end of the file part.
        std::memcpy(data + handed, m_tail.constData() + (m_delivered - fileEnd), size_t(count));
        handed += count;
        m_delivered += count;
    }
    // 0 once the whole stream has been handed out.
    return handed;
}

qint64 MUpLoadFile::writeData(const char*, qint64)
{
    return -1;
}
