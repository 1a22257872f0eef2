#include <QAction>
#include <QDeadlineTimer>
#include <QDomDocument>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "EditorWindowFixture.h"
#include "OwnDisplay.h"
#include "editor/MMedialProperty.h"
#include "editor/MStackedLayout.h"
#include "library/LibraryPrompts.h"
#include "library/MListView.h"
#include "library/MResourcePanel.h"
#include "preview/MPlayerWidget.h"
#include "shell/MImageButton.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedUtils.h"

namespace {

// Its tests read the preview back from the screen.
const bool kEditorWindowRoadOnOwnDisplay = OwnDisplay::askFor("EditorWindowRoad");

// The import dialog answered with the test's files.
class ChosenFiles : public LibraryPrompts
{
public:
    explicit ChosenFiles(QStringList files)
        : m_files(std::move(files))
    {
    }
    QStringList mediaFiles(QWidget*, const QString&, const QString&, const QStringList&) override { return m_files; }
    void showBalloon(const QString&, const QPoint&) override {}

private:
    QStringList m_files;
};

} // namespace

// A user's road through the editor: import, timeline, preview, property edit, save, new
// project, reopen and export.
class EditorWindowRoad : public EditorWindowFixture
{
protected:
    void trigger(const QString& text)
    {
        for (QAction* menu : window->menus()->actions()) {
            QList<QAction*> pending = menu->menu()->actions();
            while (!pending.isEmpty()) {
                QAction* action = pending.takeFirst();
                if (action->text() == text) {
                    action->trigger();
                    return;
                }
                if (action->menu())
                    pending << action->menu()->actions();
            }
        }
        FAIL() << "no menu entry " << text.toStdString();
    }

    // The colour in the middle of the preview's picture as the screen shows it.
    QColor previewColour() const
    {
        QWidget* display = window->previewPlayer()->displayWidget();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(display->winId()).toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }

    // Seeks until the preview shows a picture that passes `check` (a loaded machine may give a
    // late frame up for the first seeks).
    bool showsAfterSeek(qint64 frame, const std::function<bool(const QColor&)>& check)
    {
        const QDeadlineTimer limit(60000);
        while (!limit.hasExpired()) {
            window->setSeekPostion(frame);
            if (QTest::qWaitFor([&] { return check(previewColour()); }, 1500))
                return true;
        }
        return false;
    }

    int itemCount() const
    {
        QList<MItemData*>* items = timeline()->getItemDataList();
        const int count = items ? items->size() : 0;
        delete items;
        return count;
    }
};

TEST_F(EditorWindowRoad, ImportPlayEditSaveReopenAndExport)
{
    // 2 s of video with a tone, and two pictures.
    MediaFixtures::VideoSpec clipShape;
    clipShape.frames = 40;
    clipShape.fps = 20;
    clipShape.size = QSize(320, 180);
    const QString video = path(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(MediaFixtures::makeVideo(video, clipShape));
    const QString red = path(QStringLiteral("red.png"));
    const QString blue = path(QStringLiteral("blue.png"));
    ASSERT_TRUE(MediaFixtures::makePicture(red, QSize(320, 180), QColor(220, 30, 30)));
    ASSERT_TRUE(MediaFixtures::makePicture(blue, QSize(320, 180), QColor(30, 30, 220)));

    // FILE > Import Media > Import Image&Video: tiles, and with "apply after import" the clips.
    window->libraryPanel()->setPrompts(std::make_unique<ChosenFiles>(QStringList{video, red, blue}));
    const int rebuilds = window->rebuildCount();
    QString lengthText; // the time display right after each length report
    QObject::connect(window->previewPlayer(), &MVideoPlayerEx::onGetVideoDuration, window,
                     [&](qint64, qint64, bool isMain) {
                         if (isMain)
                             lengthText = window->timeDisplay()->text();
                     });
    trigger(QStringLiteral("&Import Image&&Video"));
    MListView* media = window->libraryPanel()->getListView(ResTypeMedia);
    ASSERT_TRUE(QTest::qWaitFor([media] { return media->getItems(false)->size() == 3; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return itemCount() == 3; }, 30000));
    EXPECT_EQ(window->rebuildCount(), rebuilds + 1) << "one rebuild for the whole import";
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->tabButtons().last()->isEnabled(); }, 30000));
    const qint64 length = window->previewDuration();
    EXPECT_GE(length, 2000);
    EXPECT_EQ(lengthText, framesToTimeString(qint64(length / 1000.0 * 20), 20));

    // The preview shows the video where the playhead is put, and plays on.
    ASSERT_TRUE(showsAfterSeek(11, [](const QColor& c) { return MediaFixtures::nearestFrame(c, 40) == 10; }))
        << previewColour().name().toStdString();
    window->previewPlayer()->play();
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->previewPlayer()->currentFrame() > 15; }, 30000))
        << window->previewPlayer()->currentFrame();
    window->previewPlayer()->pause(true);

    // The red picture: its dialog's brightness re-renders the frame without a rebuild.
    QList<MTimelineItem*> mainClips = clips(0);
    std::sort(mainClips.begin(), mainClips.end(),
              [](MTimelineItem* a, MTimelineItem* b) { return a->itemData->timelinePostion < b->itemData->timelinePostion; });
    ASSERT_EQ(mainClips.size(), 3);
    MTimelineItem* picture = mainClips.at(1);
    ASSERT_TRUE(showsAfterSeek(picture->itemData->getTimelinePositionFrame() + 10,
                               [](const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }))
        << previewColour().name().toStdString();
    const QColor before = previewColour();

    // Saved first, so that the edit is what makes the project changed.
    const QString project = path(QStringLiteral("Road trip.mproj"));
    fileAnswers = QStringList{project};
    trigger(QStringLiteral("&Save Project AS..."));
    ASSERT_TRUE(QFile::exists(project));

    emit timeline()->onEditItem(picture, 0);
    ASSERT_EQ(window->leftPages()->currentWidget(), window->propertyPageWidget());
    const int beforeEdit = window->rebuildCount();
    window->mediaDialog()->brightnessBar->slider()->setValue(80);
    EXPECT_EQ(picture->itemData->brightness, 80);
    const auto lightness = [](const QColor& c) { return c.red() + c.green() + c.blue(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lightness(previewColour()) > lightness(before) + 40; }, 30000))
        << before.name().toStdString() << " -> " << previewColour().name().toStdString();
    EXPECT_EQ(window->rebuildCount(), beforeEdit);
    EXPECT_TRUE(window->hasUnsavedChanges());

    // New Project asks, Yes saves into the project file; reopening brings the items back.
    boxAnswers = {1};
    trigger(QStringLiteral("16:9"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(itemCount(), 0);
    fileAnswers = QStringList{project};
    trigger(QStringLiteral("&Open Project"));
    ASSERT_EQ(itemCount(), 3);
    QList<MItemData*>* items = timeline()->getItemDataList();
    int brightened = 0;
    for (MItemData* item : *items)
        brightened += item->brightness == 80;
    delete items;
    EXPECT_EQ(brightened, 1);

    // EXPORT: the data file of this project and the export process started with it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->tabButtons().last()->isEnabled(); }, 30000));
    QTest::mouseClick(window->tabButtons().last(), Qt::LeftButton);
    ASSERT_EQ(processes.size(), 1);
    EXPECT_EQ(processes.first().arguments.mid(0, 2), (QStringList{QStringLiteral("--export"), QStringLiteral("-1")}));
    QDomDocument data;
    ASSERT_TRUE(data.setContent(readTextFile(processes.first().arguments.at(2))));
    EXPECT_EQ(data.documentElement().attribute(QStringLiteral("name")), QStringLiteral("Road trip"));
    EXPECT_EQ(data.documentElement().elementsByTagName(QStringLiteral("ItemData")).size(), 3);
}
