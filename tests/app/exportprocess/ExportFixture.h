#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QMutex>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <functional>
#include <memory>

#include "export/ExportTargetSource.h"
#include "shell/MSystemServices.h"

class MEncodeResult;
class MExportData;
class MItemData;
class QTcpServer;

// One message box as the window or panel asked it.
struct AskedBox {
    int kind; // MessageBoxKind
    QString title;
    QString text;
};

// Records reveals and power-offs instead of asking the desktop.
class FakeSystemServices : public MSystemServices
{
public:
    bool showInFileManager(const QString& absolutePath, bool isFolder) override;
    bool powerOff() override;

    QStringList revealed;
    int powerOffs = 0;
    bool fileManagerAnswers = true; // false: as on a desktop without a file manager
};

// A chooser that hands out a copy of the result a test set (or none) and records uploads.
class FakeTarget : public QWidget, public ExportTargetSource
{
public:
    explicit FakeTarget(QWidget* parent);
    ~FakeTarget() override;

    QWidget* widget() override { return this; }
    void setName(const QString& name) override { names << name; }
    void setDuration(qint64 durationMs) override { durations << durationMs; }
    MEncodeResult* getEncodeResult() override;
    bool canBuildTarget() const override { return s_result != nullptr; }
    void uploadExported(int outputType, const QString& file) override;
    void announceTargetChanged() { targetChanged(); }

    // The result the next getEncodeResult copies; null gives no target.
    static MEncodeResult* s_result;
    static FakeTarget* s_last;
    QStringList names;
    QList<qint64> durations;
    QStringList uploads; // "<output type>:/path" per call
};

// Answers analytics hits on 127.0.0.1 from its own thread and keeps their request lines.
class HitRecorder : public QThread
{
public:
    HitRecorder();
    ~HitRecorder() override;
    QString address() const;
    QStringList hits() const;

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    QStringList m_hits;
    quint16 m_port = 0;
    bool m_ready = false;
};

// The surroundings of every export process test: profiles loaded, the boxes answered by a
// script and recorded, the system services faked, analytics caught locally, the chooser faked,
// and media made with the project's ffmpeg on demand.
// Where a click lands on `child`'s middle, in `window`'s coordinates.
inline QPoint centreIn(QWidget* child, QWidget* window)
{
    return child->mapTo(window, child->rect().center());
}

class ExportFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers for question boxes, used in order; when they run out a question is answered No.
    QList<int> answers;
    // When set, answers every question in place of `answers` (it may run the event loop first,
    // as a user who takes time to answer).
    std::function<int(const AskedBox& box)> answerQuestion;
    QList<AskedBox> boxes;
    // Titles of the questions taken back because their task ended while they were asked.
    QStringList withdrawn;
    FakeSystemServices services;
    std::unique_ptr<HitRecorder> hits;
    QTemporaryDir folder;

    QString picture(); // 64 x 48 PNG
    QString tone(double seconds = 1.0); // WAV
    MItemData* pictureItem(QObject* owner, qint64 positionMs, qint64 lengthMs);
    MItemData* toneItem(QObject* owner, qint64 positionMs, qint64 lengthMs);
    // The export data text around these items' XML.
    static QString exportXml(const QList<MItemData*>& items, int totalFrames, const QString& name);
    QString writeDataFile(const QString& fileName, const QByteArray& bytes);
    // Settings for an export process the test starts: the program's own chooser, an output
    // folder of the test's own and profile "1003"; false when they could not be saved.
    bool prepareProcessSettings();
    // Profile "1003" narrowed to this size and rate, writing to `output`.
    static MEncodeResult* profileResult(const QString& output, QSize size = QSize(320, 240), double fps = 20);
    // A record for the panel from a result and one item list.
    static MExportData* record(const MEncodeResult& result, QList<MItemData*>* items, qint64 durationMs);

    // Runs the event loop until `done` holds or `timeoutMs` passed; returns `done`'s last value.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs);

    // ffprobe's "key=value" lines for the stream fields and the format.
    static QStringList probe(const QString& file);
    static QString probeValue(const QStringList& lines, const QString& key, int stream = -1);

private:
    QString m_picture;
    QString m_tone;
};
