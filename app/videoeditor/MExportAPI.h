#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

/// The program's side of an outside slideshow renderer that this program does not have:
/// the thread's work is empty and the free functions below answer with fixed empty results.
/// Kept so the callers that would drive such a renderer build and behave as without one.
class MExportAPI : public QThread
{
    Q_OBJECT
public:
    /// The texts are kept in the order a2, a4, a1, a3; `count` after them.
    MExportAPI(QString a1, QString a2, QString a3, QString a4, unsigned count);
    /// The texts are kept in the order a2, a4, a1, a3; `a5` as the output name.
    MExportAPI(QString a1, QString a2, QString a3, QString a4, QString a5);

    int mode() const { return m_mode; }
    QStringList texts() const { return {m_text1, m_text2, m_text3, m_text4}; }
    int count() const { return m_count; }
    QString outputName() const { return m_outputName; }

signals:
    void finishedSign(int returnCode, QString outputFile);
    void progressValueChanged(int progressValue);

protected:
    /// Nothing to render with: returns at once.
    void run() override;

private:
    // Nothing reads these after construction; they keep what a renderer would be given.
    QVector<QString> m_files;
    int m_progress = 0;
    int m_mode = 0;
    QString m_text1;
    QString m_text2;
    QString m_text3;
    QString m_text4;
    int m_count = 1;
    bool m_withAudio = true;
    bool m_stopped = false;
    bool m_preview = true;
    QString m_outputName;
    QEventLoop m_loop;
    QString m_lastError;
    qint64 m_duration = 0;
};

/// The length of a renderer project in seconds: always 0.
qint64 exportApiGetDuration(const QString& project);
/// The picture of an audio record: always empty (the caller shows its default picture).
QString exportApiGetAudioImage(const QString& audioFile, int width, int height);
/// Releases the renderer at exit: nothing to release.
void exportApiRelease();
/// The renderer's last error: always empty.
QByteArray exportApiLastError();
