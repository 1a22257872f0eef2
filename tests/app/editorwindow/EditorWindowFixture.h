/*
 * A test base that builds a shown MFullWnd with every message box, file dialog and process start
 * routed to answerers set by the test, recording each request in a list the tests read back. SetUp
 * installs the three answerers before it constructs the window, so requests made during start-up
 * are caught too, and TearDown closes and deletes the window before it removes them. The helpers
 * reach the timeline, its view and tracks, and make picture files with library records inside the
 * temporary folder that every per-test file lives in.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

#include "MediaFixtures.h"
#include "TestEnvironment.h"
#include "editor/MFullWnd.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/ProcessHelpers.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

// One boxes or dialog the window asked for.
struct AskedBox
{
    // Which kind of box was asked for, as the answerer received it.
    MessageBoxKind kind;
    QString title;
    QString text;
};

// One file dialog the window asked for; the answerer's third argument is not kept.
struct AskedFile
{
    FileDialogKind kind;
    QString title;
    QString filter;
};

// One process start the window asked for; `wait` is the flag passed to the starter, not whether
// anything waited.
struct StartedProcess
{
    QString program;
    QStringList arguments;
    bool wait;
};

// A shown editor window as start-up makes it, with every box, file dialog and process start
// answered by the test: `boxAnswers` and `fileAnswers` are used front first (a box without
// an answer is closed, a dialog without one cancelled), and processes are recorded, not run.
class EditorWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media.isValid());
        g_config.showStartHint = -1; // the start guide would run a modal loop
        g_config.importAddTL = 0;
        // The temporary folder lies inside `media`, so export data files and other temporaries are
        // removed with it when the test ends.
        g_config.videoTempDir = media.filePath(QStringLiteral("temp"));
        QDir().mkpath(g_config.videoTempDir);
        // The trailing space is deliberate: the help test expects the opened address without it.
        g_config.helpUrl = QStringLiteral("https://help.example.test/guide ");
        setMessageBoxAnswererForTest([this](MessageBoxKind kind, const QString& title, const QString& text) {
            boxes.push_back({kind, title, text});
            // The box is recorded before it is answered, so a box answered from an empty list
            // still counts in `boxes`.
            return boxAnswers.isEmpty() ? 0 : boxAnswers.takeFirst();
        });
        setFileDialogAnswererForTest([this](FileDialogKind kind, const QString& title, const QString&,
                                            const QString& filter) {
            files.push_back({kind, title, filter});
            // An empty QString stands for a cancelled dialog.
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        });
        setProcessStarterForTest([this](const QString& program, const QStringList& arguments, bool wait) {
            processes.push_back({program, arguments, wait});
            // Nothing is started; `startSucceeds` is what the window sees as the start's result.
            return startSucceeds;
        });
        // Built only after the answerers are in place, so anything asked during construction is
        // already answered.
        window = new MFullWnd(nullptr, nullptr);
        window->showNormal();
        window->resize(1600, 1000);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
        // The preview makes its timeline only after the window's first paint; tests that edit the
        // timeline need it to exist.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewPlayer()->getTimeline() != nullptr; }, 30000));
        QTest::qWait(150);
    }

    void TearDown() override
    {
        if (window) {
            // Every box asked while closing gets -1, the No answer that lets a command go on, so
            // unsaved changes cannot refuse the close.
            boxAnswers = {-1};
            window->close();
            delete window;
        }
        // Removed only after the window is deleted, so boxes asked by its close and destruction
        // are still answered.
        setMessageBoxAnswererForTest(nullptr);
        setFileDialogAnswererForTest(nullptr);
        setProcessStarterForTest(nullptr);
    }

    MTimeline* timeline() const { return window->timelineWidget(); }
    MTimelineView* view() const { return window->timelineView(); }
    MTimelineTrace* trace(int index) const { return view()->traceList()->at(index); }
    QList<MTimelineItem*> clips(int track) const { return trace(track)->findChildren<MTimelineItem*>(); }

    // A picture file of that colour and a library record for it (the caller owns it).
    MItemData* pictureRecord(const QString& name, const QColor& colour)
    {
        const QString path = media.filePath(name);
        MediaFixtures::makePicture(path, QSize(320, 180), colour);
        auto* record = new MItemData(path, name, QString());
        record->itemtype = ItemTypeVideo;
        // 2000 ms, which the playhead tests count as 40 frames at 20 per second.
        record->initDuration(2000);
        return record;
    }

    QList<MItemData*>* pictureList(int count)
    {
        auto* list = new QList<MItemData*>;
        for (int i = 0; i < count; ++i)
            list->append(pictureRecord(QStringLiteral("p%1.png").arg(i), QColor::fromHsv(i * 40 % 360, 200, 200)));
        return list;
    }

    QString path(const QString& name) const { return media.filePath(name); }

    QTemporaryDir media;
    MFullWnd* window = nullptr;
    QList<AskedBox> boxes;
    QList<int> boxAnswers;
    QList<AskedFile> files;
    QStringList fileAnswers;
    QList<StartedProcess> processes;
    // A test sets this false to make every recorded start report failure to the window.
    bool startSucceeds = true;
};
