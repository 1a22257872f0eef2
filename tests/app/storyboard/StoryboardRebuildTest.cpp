/*
 * Checks that a storyboard cell's title keeps following its record's length after the record list
 * is handed to buildTimeline, which per the test's own comment drops the receivers of the record's
 * change signal. It needs a GL display inside a render context and a Timeline, a real 64 by 36
 * picture in a temporary folder, and a hand-made valuedChanged emission after each setDuration.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGLFormat>
#include <QLabel>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

#include "MediaFixtures.h"
#include "RenderContext.h"
#include "model/Timeline.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "render/GLDisplayWidget.h"
#include "shell/SharedUtils.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardView.h"

// A preview rebuild drops every receiver of a record's change signal; the cell's length
// handler must still answer the next duration edit.
TEST(StoryboardRebuild, TheLengthHandlerSurvivesAPreviewRebuild)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(MediaFixtures::makePicture(path, QSize(64, 36), Qt::red));

    RenderContext context(QSize(128, 72));
    QGLFormat format = QGLFormat::defaultFormat();
    GLDisplayWidget display(format, &context.widget());
    Timeline timeline(&display, 128, 72, Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO);
    context.widget().makeCurrent();

    QUndoStack stack;
    MStoryBoardView view(&stack);
    auto* record = new MItemData(&view);
    record->itemtype = ItemTypeVideo;
    record->imageFiles << path;
    record->imageWidth = 64;
    record->imageHeight = 36;
    record->initDuration(5000);
    ASSERT_TRUE(view.insertItem(record, false));
    MStoryBoardItem* cell = view.itemCells.at(0);

    // The first edit comes before any rebuild and uses the "duration" key; the loop then uses
    // "Duration_Changed" after each rebuild.
    record->setDuration(3000);
    emit record->valuedChanged(QStringLiteral("duration"));
    EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("00:00:03.000"));

    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        std::unique_ptr<QList<MItemData*>> list(view.getItemDataList());
        MTimelineUtils::buildTimeline(*list, &timeline, false, 3000);
        QApplication::processEvents();
        // The two rebuilds set 2000 and then 1500, and each time the title must show the new
        // length.
        record->setDuration(2000 - rebuild * 500);
        emit record->valuedChanged(QStringLiteral("Duration_Changed"));
        EXPECT_EQ(cell->titleLabel()->text(), msToTimeString(qint64(2000 - rebuild * 500), true)) << rebuild;
    }
    // An empty list is built into the timeline at the end, before the view and the record are
    // destroyed.
    MTimelineUtils::buildTimeline({}, &timeline, false, 0);
}
