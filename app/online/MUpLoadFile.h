#pragma once

#include <QByteArray>
#include <QIODevice>

class QFile;

/// The body of a multipart upload: the head bytes, the file streamed from disk, the tail
/// bytes, read as one stream. Only head and tail are held in memory. The device can be
/// sought, so Qt may send the body again after a redirect or an authentication challenge.
class MUpLoadFile : public QIODevice
{
    Q_OBJECT
public:
    MUpLoadFile(const QString& path, const QByteArray& head, const QByteArray& tail, QObject* parent = nullptr);
    ~MUpLoadFile() override;

    /// Opens the file and then the device, both read-only; false when either fails.
    bool openFile();

    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QFile* m_file;
    QByteArray m_head;
    QByteArray m_tail;
    qint64 m_delivered = 0;
};
