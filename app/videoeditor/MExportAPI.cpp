/*
 * Gives the renderer interface fixed answers. The constructors only store their arguments: mode 0
 * with a count, mode 1 with an output name and audio and preview off. run returns at once, and the
 * free functions return 0, an empty string or an empty byte array.
 */
#include "videoeditor/MExportAPI.h"

MExportAPI::MExportAPI(QString a1, QString a2, QString a3, QString a4, unsigned count)
    : QThread(nullptr)
    , m_mode(0)
    , m_text1(std::move(a2))
    , m_text2(std::move(a4))
    , m_text3(std::move(a1))
    , m_text4(std::move(a3))
    , m_count(int(count))
{
}

MExportAPI::MExportAPI(QString a1, QString a2, QString a3, QString a4, QString a5)
    : QThread(nullptr)
    , m_mode(1)
    , m_text1(std::move(a2))
    , m_text2(std::move(a4))
    , m_text3(std::move(a1))
    , m_text4(std::move(a3))
    , m_withAudio(false)
    , m_preview(false)
    , m_outputName(std::move(a5))
{
}

void MExportAPI::run()
{
}

qint64 exportApiGetDuration(const QString&)
{
    return 0;
}

QString exportApiGetAudioImage(const QString&, int, int)
{
    return QString();
}

void exportApiRelease()
{
}

QByteArray exportApiLastError()
{
    return QString().toUtf8();
}
