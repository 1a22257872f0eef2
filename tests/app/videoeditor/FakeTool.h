#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "shell/MConfig.h"
#include "videoeditor/GrabVideoFrame.h"

// Loads the configuration, then points the program's tools path at the stand-in tool (tests/support/fakesandrel) for the
// life of the object, with its argument log, its process-id list and a wait limit that a
// loaded machine's start of the tool stays well within; restores everything afterwards.
class FakeTool
{
public:
    explicit FakeTool(int waitLimitMs = 30000)
    {
        loadConfig();
        m_savedToolsPath = g_config.toolsPath;
        g_config.toolsPath = QStringLiteral(VORLIN_FAKE_SANDREL_PROGRAM);
        qputenv("FAKE_SANDREL_LOG", logPath().toUtf8());
        qputenv("FAKE_SANDREL_PIDS", pidsPath().toUtf8());
        qunsetenv("FAKE_SANDREL_MODE");
        qunsetenv("FAKE_SANDREL_COLOR");
        setGrabWaitLimitForTest(waitLimitMs);
    }
    ~FakeTool()
    {
        g_config.toolsPath = m_savedToolsPath;
        qunsetenv("FAKE_SANDREL_LOG");
        qunsetenv("FAKE_SANDREL_PIDS");
        qunsetenv("FAKE_SANDREL_MODE");
        qunsetenv("FAKE_SANDREL_COLOR");
        setGrabWaitLimitForTest(0);
    }

    // "ok", "fail", "hang" or "slow=MS".
    void setMode(const QString& mode) { qputenv("FAKE_SANDREL_MODE", mode.toUtf8()); }
    void setColour(const QString& colour) { qputenv("FAKE_SANDREL_COLOR", colour.toUtf8()); }

    // The argument lists of every run so far, in order.
    QList<QStringList> runs() const
    {
        QList<QStringList> result;
        for (const QByteArray& line : readLines(logPath()))
            result << QString::fromUtf8(line).split(QChar(0x1f));
        return result;
    }
    QList<qint64> pids() const
    {
        QList<qint64> result;
        for (const QByteArray& line : readLines(pidsPath()))
            result << line.toLongLong();
        return result;
    }

private:
    QString logPath() const { return m_folder.filePath(QStringLiteral("arguments.log")); }
    QString pidsPath() const { return m_folder.filePath(QStringLiteral("pids.log")); }
    static QList<QByteArray> readLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    QTemporaryDir m_folder;
    QString m_savedToolsPath;
};
