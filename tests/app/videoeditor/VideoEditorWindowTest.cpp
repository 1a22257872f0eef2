/*
 * Drives the video editor window end to end through the trim-page fixture, checking its startup
 * layout, how the Export button follows the pages' canExport signals, how the nav buttons pick a
 * page and an editor mode, and how export lays out clip records. Message boxes are faked through
 * an answerer that records each box shown, so closing can be refused or accepted without a real
 * dialog. Other tests cover the start window's round trip and a usage event reaching a local HTTP
 * collector through the installed frame tracer. TearDown clears the answerer and the start
 * window's video-mode factory, because both are global hooks that would otherwise carry into later
 * tests.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include "TestHttpServer.h"
#include "TrimPageFixture.h"
#include "online/MUsageTracer.h"
#include "shell/MFrameTracer.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MStartWnd.h"
#include "shell/MessageBoxShortcuts.h"
#include "videoeditor/MClipLeftPanel.h"
#include "videoeditor/MEditorPanel.h"
#include "videoeditor/MTrimPanel.h"
#include "videoeditor/MVideoEditor.h"

namespace {

class VideoEditorWindowTest : public TrimPageFixture
{
protected:
    // Both hooks are global, so they are reset before the fixture's own teardown to keep one
    // test's answerer or start-mode factory out of the next.
    void TearDown() override
    {
        setMessageBoxAnswererForTest({});
        MStartWnd::setModeWindowFactory(MStartWnd::VideoMode, nullptr);
        TrimPageFixture::TearDown();
    }

    // Answers every question box with `answer` and records what was asked.
    void answerQuestions(int answer)
    {
        // The lambda captures this, so questions keeps growing across calls; only Question boxes
        // get the chosen answer, any other kind gets 0.
        setMessageBoxAnswererForTest([this, answer](MessageBoxKind kind, const QString& title, const QString& text) {
            questions << QStringList{title, text};
            return kind == MessageBoxKind::Question ? answer : 0;
        });
    }

    // Captions are collected in nav order so a whole row of buttons can be compared as one list.
    static QStringList texts(const QList<MImageButton*>& buttons)
    {
        QStringList result;
        for (MImageButton* button : buttons)
            result << button->textLabel()->text();
        return result;
    }

    // Tests expect this to hold exactly one button, the one last clicked.
    static QList<MImageButton*> checked(MVideoEditor& window)
    {
        QList<MImageButton*> result;
        for (MImageButton* button : window.navButtons()) {
            if (button->isChecked())
                result << button;
        }
        return result;
    }

    // Each entry is the {title, text} pair of one message box shown while an answerer is
    // installed.
    QList<QStringList> questions;
};

TEST_F(VideoEditorWindowTest, OpensOnTheTrimPageWithNothingToExport)
{
    MVideoEditor window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Video Eidtor - ") + g_config.appName);
    EXPECT_EQ(window.size(), QSize(1300, 800));
    EXPECT_EQ(window.minimumSize(), QSize(1300, 800));
    EXPECT_EQ(window.objectName(), QStringLiteral("MainWindow"));

    const QList<MImageButton*> buttons = window.navButtons();
    EXPECT_EQ(texts(buttons), (QStringList{"TRIM VIDEO", "BATCH TRIM", "MERGE", "WATERMARK", "CROP & ROTATE", "EFFECT",
                                           "SUBTITLE", "MUSIC"}));
    for (MImageButton* button : buttons) {
        // The crop button is the only one 10 px wider (170 instead of 160).
        const bool crop = button->textLabel()->text() == QStringLiteral("CROP & ROTATE");
        EXPECT_EQ(button->size(), QSize(crop ? 170 : 160, 50)) << button->textLabel()->text().toStdString();
    }
    EXPECT_EQ(window.navPanel()->height(), 70);
    EXPECT_EQ(window.navPanel()->objectName(), QStringLiteral("VideoEditor_NavPanel"));

    EXPECT_EQ(checked(window), QList<MImageButton*>{buttons[0]});
    EXPECT_EQ(window.pageStack()->currentWidget(), window.trimPanel());
    // The editor panel is fourth in the page stack, behind the three trim-style pages.
    EXPECT_EQ(window.pageStack()->indexOf(window.editorPanel()), 3);
    EXPECT_EQ(window.editorPanel()->mode(), 0);
    EXPECT_FALSE(window.exportButton()->isEnabled());
    EXPECT_EQ(window.exportButton()->text(), QStringLiteral("Export"));
    EXPECT_EQ(window.exportButton()->size(), QSize(200, 40));
    EXPECT_TRUE(window.mergeCheckBox()->isHidden());
    EXPECT_EQ(window.mergeCheckBox()->text(), QStringLiteral("Merge segments"));
    EXPECT_EQ(window.footerPanel()->height(), 60);

    // The usage timer is already running at construction as a 30 s single-shot; the collector test
    // restarts it at 1 ms.
    QTimer* usage = window.usageTimer();
    EXPECT_TRUE(usage->isActive());
    EXPECT_TRUE(usage->isSingleShot());
    EXPECT_EQ(usage->interval(), 30000);
    EXPECT_EQ(usage->timerType(), Qt::CoarseTimer);
}

TEST_F(VideoEditorWindowTest, ExportFollowsThePagesCounts)
{
    MVideoEditor window;
    // Any page's canExport drives the button, whatever page is current, and the most recent signal
    // decides: merge (5) enables, batch trim (0) disables, editor (1) enables again.
    emit window.mergePanel()->canExport(5, 0);
    EXPECT_TRUE(window.exportButton()->isEnabled());
    // Nothing enables the merge option, so the box never shows.
    EXPECT_TRUE(window.mergeCheckBox()->isHidden());
    emit window.batchTrimPanel()->canExport(0, 0);
    EXPECT_FALSE(window.exportButton()->isEnabled());
    emit window.editorPanel()->canExport(1, 4000);
    EXPECT_TRUE(window.exportButton()->isEnabled());
    emit window.editorPanel()->canExport(0, 0);
    EXPECT_FALSE(window.exportButton()->isEnabled());
}

TEST_F(VideoEditorWindowTest, ToolButtonsChooseTheirPageAndMode)
{
    const QString video = clip(QStringLiteral("clip.mp4"), 2);
    MVideoEditor window;
    window.show();
    // Clicks need a mapped window, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    // Only the Merge page lists something.
    window.mergePanel()->clipListPanel()->mergeList()->addVideoItemEx(video, 0, 2000, 2000, QString(), QString());

    struct Case {
        QString text;
        QWidget* page;
        int mode; // -1: a trim page, the tool panel keeps its mode
        bool exportEnabled;
    };
    // MUSIC is clicked twice to show a repeated click keeps page and mode. The walk ends on MERGE
    // again to show export comes back on from the merge list, which is the only page holding a
    // clip.
    const QList<Case> cases{
        {QStringLiteral("MERGE"), window.mergePanel(), -1, true},
        {QStringLiteral("CROP & ROTATE"), window.editorPanel(), 1, false},
        {QStringLiteral("TRIM VIDEO"), window.trimPanel(), -1, false},
        {QStringLiteral("EFFECT"), window.editorPanel(), 0, false},
        {QStringLiteral("SUBTITLE"), window.editorPanel(), 3, false},
        {QStringLiteral("WATERMARK"), window.editorPanel(), 4, false},
        {QStringLiteral("MUSIC"), window.editorPanel(), 5, false},
        {QStringLiteral("MUSIC"), window.editorPanel(), 5, false},
        {QStringLiteral("BATCH TRIM"), window.batchTrimPanel(), -1, false},
        {QStringLiteral("MERGE"), window.mergePanel(), -1, true},
    };
    for (const Case& c : cases) {
        MImageButton* button = nullptr;
        // The last caption match wins; the captions are unique, so this finds the one button.
        for (MImageButton* candidate : window.navButtons()) {
            if (candidate->textLabel()->text() == c.text)
                button = candidate;
        }
        ASSERT_NE(button, nullptr);
        const int modeBefore = window.editorPanel()->mode();
        // (10, 10) lies inside every button, since each is at least 160x50.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(checked(window), QList<MImageButton*>{button}) << c.text.toStdString();
        EXPECT_EQ(window.pageStack()->currentWidget(), c.page) << c.text.toStdString();
        // Trim-style pages leave the editor mode alone: after CROP & ROTATE sets 1, TRIM VIDEO
        // still reads 1.
        EXPECT_EQ(window.editorPanel()->mode(), c.mode < 0 ? modeBefore : c.mode) << c.text.toStdString();
        EXPECT_EQ(window.exportButton()->isEnabled(), c.exportEnabled) << c.text.toStdString();
    }
}

TEST_F(VideoEditorWindowTest, ExportLaysTheRecordsOutWithoutRendering)
{
    const QString small = clip(QStringLiteral("small.mp4"), 2, QSize(160, 90));
    const QString wide = clip(QStringLiteral("wide.mp4"), 3, QSize(320, 90));
    const QString tall = clip(QStringLiteral("tall.mp4"), 4, QSize(160, 120));
    MVideoEditor window;
    MListView* list = window.mergePanel()->clipListPanel()->mergeList();
    for (const QString& file : {small, wide, tall}) {
        // Each clip's length is passed as both of the last two numeric arguments.
        const qint64 length = file == small ? 2000 : file == wide ? 3000 : 4000;
        list->addVideoItemEx(file, 0, length, length, QString(), QString());
    }
    // These are the live records behind the tiles; scramble writes sentinel layer 30 and position
    // 777 so the test can tell whether export rewrote them.
    const QList<MItemData*> records = window.mergePanel()->getItemDataList(false);
    ASSERT_EQ(records.size(), 3);
    auto scramble = [&] {
        for (MItemData* record : records) {
            record->timelineLayer = 30;
            record->timelinePostion = 777;
        }
    };

    // A tool page has nothing to export.
    scramble();
    // Button 4 is CROP & ROTATE, a tool page. Export is forced on to reach the click handler,
    // which produces no outputs and leaves the sentinels in place.
    emit window.navButtons()[4]->clicked();
    window.exportButton()->setEnabled(true);
    window.exportButton()->click();
    EXPECT_TRUE(window.exportOutputs().isEmpty());
    EXPECT_EQ(records[0]->timelinePostion, 777);

    // Button 2 is MERGE. With the merge box unchecked, each record is exported alone on a canvas
    // of its own clip size, and its layer and position are reset to 0.
    emit window.navButtons()[2]->clicked();
    window.exportButton()->setEnabled(true);
    window.exportButton()->click();
    ASSERT_EQ(window.exportOutputs().size(), 3);
    const QList<QSize> ownSizes{QSize(160, 90), QSize(320, 90), QSize(160, 120)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i]->timelineLayer, 0);
        EXPECT_EQ(records[i]->timelinePostion, 0);
        ASSERT_EQ(window.exportOutputs()[i].records.size(), 1);
        EXPECT_EQ(window.exportOutputs()[i].records[0]->id, records[i]->id);
        EXPECT_EQ(window.exportOutputs()[i].canvas, ownSizes[i]);
    }

    scramble();
    // The box is hidden but can still be checked from code. Merged, the three clips share one
    // canvas of the widest width (320) and tallest height (120), and positions add up the lengths:
    // 0, 2000, 2000 + 3000 = 5000.
    window.mergeCheckBox()->setChecked(true);
    window.exportButton()->click();
    ASSERT_EQ(window.exportOutputs().size(), 1);
    EXPECT_EQ(window.exportOutputs()[0].canvas, QSize(320, 120));
    const QList<qint64> positions{0, 2000, 5000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i]->timelineLayer, 0);
        EXPECT_EQ(records[i]->timelinePostion, positions[i]);
    }

    // The layout holds copies: removing the tiles leaves it whole.
    const QStringList ids{records[0]->id, records[1]->id, records[2]->id};
    list->removeAllItems(false);
    // Flushing deferred deletes actually destroys the removed tiles before the kept records are
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<MItemData*> kept = window.exportOutputs()[0].records;
    ASSERT_EQ(kept.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kept[i]->id, ids[i]);
        EXPECT_EQ(kept[i]->timelinePostion, positions[i]);
    }
}

// Counts the frames' usage reports in place of the usage traces.
class CountingTracer : public MFrameTracer
{
public:
    // Only frame starts and exits are counted; the other hooks do nothing.
    void frameStarted(MBaseFrame*) override { ++started; }
    void frameExited(MBaseFrame*) override { ++exited; }
    void newUserDue() override {}
    void actionTraced(const QString&) override {}
    int started = 0;
    int exited = 0;
};

TEST_F(VideoEditorWindowTest, ClosingAsksFirst)
{
    CountingTracer tracer;
    // The tracer is global and is uninstalled at the end of the test.
    MFrameTracer::install(&tracer);
    MVideoEditor window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    QSignalSpy quits(&window, &MBaseFrame::quit);

    // An answer of -1 refuses: close returns false, the window stays shown and quit is not
    // emitted.
    answerQuestions(-1);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(quits.isEmpty());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], (QStringList{"Close", "Are you sure want to quit video editor?"}));

    // An answer of 1 accepts, so close succeeds and quit fires once.
    answerQuestions(1);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(quits.size(), 1);
    // The window reports its start but never an exit.
    EXPECT_EQ(tracer.started, 1);
    EXPECT_EQ(tracer.exited, 0);
    MFrameTracer::install(nullptr);
}

TEST_F(VideoEditorWindowTest, StartWindowOpensItAndComesBackOnQuit)
{
    // Registering gives the start window a factory for its video mode; TearDown removes it.
    MVideoEditor::registerStartMode();
    MStartWnd start;
    start.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&start, 30000));
    // Clicking the video tile should create and show an editor and hide the start window.
    emit start.modeTile(MStartWnd::VideoMode)->clicked();

    QPointer<MVideoEditor> editor;
    // The editor is found among top-level widgets and held in a QPointer so its later deletion can
    // be seen.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<MVideoEditor*>(widget))
            editor = candidate;
    }
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(start.isVisible());

    // A refused close leaves the start window hidden; an accepted one shows it again and the
    // editor is deleted afterwards, which QTRY waits for.
    answerQuestions(-1);
    editor->close();
    EXPECT_FALSE(start.isVisible());
    answerQuestions(1);
    editor->close();
    EXPECT_TRUE(start.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(editor.isNull(), 30000);
}

TEST_F(VideoEditorWindowTest, UsageEventReachesTheCollector)
{
    TestHttpServer& collector = TestHttpServer::analyticsServer();
    // reset drops requests from earlier tests, and the route answers "ok" to each hit on /collect.
    collector.reset();
    collector.route("/collect", TestHttpServer::Reply::text("ok"));
    g_config.appId = QStringLiteral("harnoft");
    // With the usage tracer installed, frame reports become HTTP requests to the collector.
    MFrameTracer::install(MUsageTracer::instance());
    {
        MVideoEditor window;
        window.usageTimer()->start(1);
        // The test waits for three /collect hits within 30 s.
        EXPECT_TRUE(collector.waitForRequests(3, 30000, "/collect"));
    }
    // The window is destroyed first, then the tracer is removed, and waiting on the global pool
    // lets any sending threads finish before the requests are read.
    MFrameTracer::install(nullptr);
    QThreadPool::globalInstance()->waitForDone();

    const QList<TestHttpServer::Request> hits = collector.requestsTo("/collect");
    ASSERT_FALSE(hits.isEmpty());
    // Query items of the first hit go into a map so the ec, ea and el fields can be checked by
    // name.
    QMap<QString, QString> first;
    for (const auto& item : hits[0].queryItems())
        first.insert(item.first, item.second);
    EXPECT_EQ(first.value(QStringLiteral("ec")), QStringLiteral("Active"));
    EXPECT_EQ(first.value(QStringLiteral("ea")), QStringLiteral("harnoft"));
    EXPECT_EQ(first.value(QStringLiteral("el")), QStringLiteral("VideoEdior"));
}

} // namespace
