/*
 * Builds the storyboard exhibit: a storyboard view filled with five generated two-colour pictures
 * of different lengths, fade transitions in two of the gaps and one selected cell. Pictures are
 * painted into a temporary folder shared by every call, then handed to the view as item records
 * parented to the view. Before returning, the builder waits for the storyboard thread pool and
 * handles pending events, so the cells are drawn with what that pool produced.
 */
#include "GalleryExhibits.h"

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>

#include "project/MItemData.h"
#include "project/MTransition.h"
#include "shell/SharedUtils.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardTrans.h"
#include "timeline/MStoryBoardView.h"

namespace {

// A landscape-like picture in two colours, written once per gallery run.
QString storyboardPicture(const QString& name, const QColor& sky, const QColor& ground)
{
    // Static, so the folder is created on the first call and kept for the whole process; a
    // repeated name overwrites the same file.
    static QTemporaryDir folder;
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    QImage picture(320, 180, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, 180);
    gradient.setColorAt(0, sky.lighter(130));
    gradient.setColorAt(1, sky);
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(ground);
    painter.setPen(Qt::NoPen);
    // The ellipse centre lies below the 180-pixel picture, so only its top arc shows, from y = 120
    // down, as a hill against the gradient sky.
    painter.drawEllipse(QPoint(100, 210), 220, 90);
    painter.end();
    picture.save(path);
    return path;
}

// The record is parented to owner, which deletes it along with itself.
MItemData* pictureRecord(QObject* owner, const QString& title, qint64 ms, const QString& file)
{
    auto* record = new MItemData(owner);
    record->itemtype = ItemTypeVideo;
    record->title = title;
    record->imageFiles << file;
    record->initDuration(ms);
    return record;
}

QWidget* storyboard()
{
    auto* host = new QWidget;
    auto* stack = new QUndoStack(host);
    auto* view = new MStoryBoardView(stack, host);
    loadStyleSheet(host, kSheet);
    host->resize(1000, 420);
    view->resize(1000, 420);
    host->show();

    const QList<QPair<QColor, QColor>> colours = {
        {QColor(70, 130, 200), QColor(60, 150, 80)},
        {QColor(230, 150, 70), QColor(120, 70, 40)},
        {QColor(40, 50, 110), QColor(200, 200, 220)},
        {QColor(120, 190, 220), QColor(220, 200, 140)},
        {QColor(90, 90, 100), QColor(50, 120, 60)},
    };
    const QStringList titles = {"Lake", "Dunes", "Night", "Shore", "Hills"};
    const qint64 lengths[] = {5000, 3500, 4000, 6000, 2500};
    // colours, titles and lengths are indexed together up to titles.size(), so all three must keep
    // the same number of entries.
    for (int i = 0; i < titles.size(); ++i) {
        const QString file = storyboardPicture(titles.at(i), colours.at(i).first, colours.at(i).second);
        view->insertItem(pictureRecord(view, titles.at(i), lengths[i], file), false);
    }
    // Transition cells are reached by index, so slots 1 and 3 must exist in transCells after the
    // five items are inserted.
    for (int slot : {1, 3}) {
        auto* entry = new MTransition;
        entry->setParent(view);
        entry->name = QStringLiteral("Fade");
        auto* record = new MItemData(view);
        record->itemtype = ItemTypeTransition;
        record->title = entry->name;
        record->imageFiles
            << storyboardPicture(QStringLiteral("fade%1").arg(slot), QColor(60, 60, 60), QColor(200, 200, 200));
        record->initDuration(1500);
        // The transition object travels with its record through the tag; both are parented to the
        // view.
        record->tag = entry;
        view->transCells.at(slot)->setTrans(record, false);
    }
    view->itemCells.at(2)->setSelected(true, true);
    // Waits until the storyboard pool's jobs finish, then handles events so anything they posted
    // reaches the cells before the widget is returned.
    storyBoardThreadPool->waitForDone();
    QCoreApplication::processEvents();
    return host;
}

} // namespace

QVector<GalleryExhibit> storyboardExhibits()
{
    return {
        {QStringLiteral("storyboard"),
         QStringLiteral("Storyboard: filled cells with lengths, two transitions, a selected cell and the ready cell"),
         storyboard},
    };
}
