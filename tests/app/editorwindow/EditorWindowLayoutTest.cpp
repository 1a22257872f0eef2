#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>

#include "EditorWindowFixture.h"
#include "LogCapture.h"
#include "editor/MAudioProperty.h"
#include "editor/MCaptionProperty.h"
#include "editor/MFilterProperty.h"
#include "editor/MMedialProperty.h"
#include "editor/MTransProperty.h"
#include "editor/MStackedLayout.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MTitleBar.h"

namespace {

// The entries of a menu as "text|shortcut", a dash for a separator, "text>" for a submenu.
QStringList entriesOf(const QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu())
            entries << action->text() + QStringLiteral(">");
        else
            entries << action->text() + QStringLiteral("|") + action->shortcut().toString();
    }
    return entries;
}

QString key(QKeySequence::StandardKey standard)
{
    return QKeySequence(standard).toString();
}

} // namespace

using EditorWindowLayout = EditorWindowFixture;

TEST_F(EditorWindowLayout, WindowNamesSizesAndParts)
{
    EXPECT_EQ(window->windowTitle(), g_config.appName + QStringLiteral(" - FULL FUNCTION"));
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_EQ(window->appName(), QStringLiteral("MainFull"));
    EXPECT_EQ(window->minimumSize(), QSize(1300, 800));
    EXPECT_EQ(window->timeDisplay()->objectName(), QStringLiteral("BigDurationLabel"));
    EXPECT_EQ(window->timeDisplay()->text(), QStringLiteral("00:00:00.00"));
    EXPECT_TRUE(window->timeDisplay()->isFlat());

    // The preview's own time label, volume, snapshot and trim controls are the editor's to hide.
    for (const char* name : {"lbDurationTool", "btnVolTool", "btnSnapshotTool", "btnSetStart", "btnSetEnd"}) {
        auto* control = window->previewPlayer()->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->isVisible()) << name;
    }
    EXPECT_FALSE(window->previewPlayer()->volumeSlider()->isVisible());

    // Library page first, then the property page with the five dialogs in order.
    EXPECT_EQ(window->leftPages()->count(), 2);
    EXPECT_EQ(window->leftPages()->widget(0), window->libraryPageWidget());
    EXPECT_EQ(window->leftPages()->currentWidget(), window->libraryPageWidget());
    const QList<QWidget*> dialogs = {window->mediaDialog(), window->audioDialog(), window->transitionDialog(),
                                     window->captionDialog(), window->filterDialog()};
    ASSERT_EQ(window->propertyPages()->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(window->propertyPages()->widget(i), dialogs.at(i)) << i;

    auto* topSplitter = qobject_cast<QSplitter*>(window->leftPages()->parentWidget()->parentWidget());
    ASSERT_NE(topSplitter, nullptr);
    EXPECT_EQ(topSplitter->orientation(), Qt::Horizontal);
    auto* mainSplitter = qobject_cast<QSplitter*>(topSplitter->parentWidget());
    ASSERT_NE(mainSplitter, nullptr);
    EXPECT_EQ(mainSplitter->orientation(), Qt::Vertical);
    ASSERT_EQ(mainSplitter->count(), 3);
    EXPECT_EQ(mainSplitter->widget(1)->objectName(), QStringLiteral("tabControlPanel"));
    EXPECT_EQ(mainSplitter->widget(2)->objectName(), QStringLiteral("footerPanel_clip"));
    EXPECT_EQ(mainSplitter->widget(2)->minimumHeight(), 380);
}

TEST_F(EditorWindowLayout, TabsInBarOrderWithSplitsHiddenAndExportDisabled)
{
    const QStringList texts = {"VIDEO/IMAGE", "MUSIC", "TEXT/CREDIT", "TRANSITIONS", "FILTERS",
                               "OVERLAYS", "ELEMENTS", "SPLITS", "EXPORT"};
    const QList<MImageButton*> tabs = window->tabButtons();
    ASSERT_EQ(tabs.size(), texts.size());
    for (int i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs.at(i)->textLabel()->text(), texts.at(i));
        EXPECT_EQ(tabs.at(i)->maximumSize(), QSize(120, 50)) << i;
        // A hidden tab is never laid out.
        if (tabs.at(i)->isVisible())
            EXPECT_EQ(tabs.at(i)->size(), QSize(120, 50)) << i;
    }
    for (const char* picture : {"media", "music", "text", "tran", "filter", "overlay", "element", "split", "export"}) {
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/Skin/Timeline/icon_%1.png").arg(QLatin1String(picture)))) << picture;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/Skin/Timeline/icon_%1_on.png").arg(QLatin1String(picture)))) << picture;
    }
    EXPECT_FALSE(tabs.at(7)->isVisible());
    EXPECT_FALSE(tabs.at(8)->isEnabled());
}

TEST_F(EditorWindowLayout, TabsSelectTheirTrackAndBringTheLibraryBack)
{
    const QList<MImageButton*> tabs = window->tabButtons();
    window->leftPages()->setCurrentWidget(window->propertyPageWidget());

    // VIDEO/IMAGE selects the first track, MUSIC the audio track, FILTERS the filter track.
    struct Case { int tab; ItemType kind; };
    for (const Case& c : {Case{1, ItemTypeAudio}, Case{4, ItemTypeFilter}, Case{0, ItemTypeVideo}}) {
        QTest::mouseClick(tabs.at(c.tab), Qt::LeftButton);
        EXPECT_EQ(window->leftPages()->currentWidget(), window->libraryPageWidget());
        MTimelineTrace* expected = c.tab == 0 ? trace(0) : view()->findTrace(c.kind, false);
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(expected->isSelected) << c.tab;
        for (int i = 0; i < tabs.size(); ++i)
            EXPECT_EQ(tabs.at(i)->isChecked(), i == c.tab) << "tab " << i << " after " << c.tab;
    }
    // A tab without a track leaves the selected track as it was.
    QTest::mouseClick(tabs.at(2), Qt::LeftButton);
    EXPECT_TRUE(trace(0)->isSelected);
}

TEST_F(EditorWindowLayout, MenusInOrderWithTheirKeys)
{
    const QList<QAction*> bar = window->menus()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar.at(0)->text(), QStringLiteral("&FILE"));
    EXPECT_EQ(bar.at(1)->text(), QStringLiteral("&EXPORT"));
    EXPECT_EQ(bar.at(2)->text(), QStringLiteral("&HELP"));

    const QMenu* file = bar.at(0)->menu();
    EXPECT_EQ(entriesOf(file),
              (QStringList{"&New Project>", "&Open Project|" + key(QKeySequence::Open), "&Open Recent...>", "-",
                           "&Save Project|" + key(QKeySequence::Save), "&Save Project AS...|" + key(QKeySequence::SaveAs),
                           "-", "&Settings|", "&Import Media>", "-", "&Exit|" + key(QKeySequence::Quit)}));
    EXPECT_EQ(entriesOf(file->actions().at(0)->menu()), (QStringList{"16:9|", "4:3|"}));
    EXPECT_EQ(entriesOf(file->actions().at(8)->menu()),
              (QStringList{"&Import Image&&Video|", "&Import Folder|", "-", "&Import Music|"}));
    EXPECT_EQ(entriesOf(bar.at(1)->menu()),
              (QStringList{"&Create Video...|", "&Export to Devices...|", "-", "&Upload to Youtube...|",
                           "&Upload to Facebook...|", "&Upload to Vimeo...|"}));
    EXPECT_EQ(entriesOf(bar.at(2)->menu()),
              (QStringList{"&Online Help|", "&Contact Service|", "-", "&Open Log Folder|", "&Send Log...|", "-",
                           "&Check for Updates|", "-", "&About us|"}));
    EXPECT_EQ(window->menus()->styleSheet(), QStringLiteral("padding-top:3px;margin:0px;"));
}

// The resize rim of the frameless window: 5 pixels counted inclusively from each edge, top
// over bottom and left over right where a tiny window's rims overlap.
TEST(EditorWindowEdges, RimPrecedence)
{
    const QSize size(400, 300);
    struct Case { QSize size; QPoint pos; Qt::Edges edges; };
    const Case cases[] = {
        {size, {0, 0}, Qt::TopEdge | Qt::LeftEdge},
        {size, {5, 5}, Qt::TopEdge | Qt::LeftEdge},
        {size, {6, 6}, Qt::Edges()},
        {size, {6, 5}, Qt::TopEdge},
        {size, {5, 150}, Qt::LeftEdge},
        {size, {395, 0}, Qt::TopEdge | Qt::RightEdge},
        {size, {399, 299}, Qt::BottomEdge | Qt::RightEdge},
        {size, {0, 299}, Qt::BottomEdge | Qt::LeftEdge},
        {size, {200, 295}, Qt::BottomEdge},
        {size, {200, 294}, Qt::Edges()},
        {size, {394, 150}, Qt::Edges()},
        {QSize(8, 8), {4, 4}, Qt::TopEdge | Qt::LeftEdge},
        {QSize(8, 8), {7, 7}, Qt::Edges(Qt::BottomEdge | Qt::RightEdge)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MFullWnd::borderEdges(c.size, c.pos, 5), c.edges) << c.pos.x() << "," << c.pos.y();
}

// The window's rim reaches the pointer through the resizer: the sizing cursor shows 5 pixels
// in and not 6.
TEST_F(EditorWindowLayout, ResizeCursorFollowsTheWindowsRim)
{
    struct Case { QPoint pos; bool sizing; Qt::CursorShape shape; };
    for (const Case& c : {Case{{5, 5}, true, Qt::SizeFDiagCursor}, Case{{6, 6}, false, Qt::ArrowCursor},
                          Case{{window->width() - 3, 400}, true, Qt::SizeHorCursor}}) {
        QMouseEvent move(QEvent::MouseMove, c.pos, window->mapToGlobal(c.pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        const QCursor* cursor = QApplication::overrideCursor();
        EXPECT_EQ(cursor != nullptr, c.sizing) << c.pos.x();
        if (cursor && c.sizing)
            EXPECT_EQ(cursor->shape(), c.shape) << c.pos.x();
    }
}

// The menu bar lies on the title bar: its items are words on the bar's own colour, not boxes
// of another colour on a grey strip.
TEST_F(EditorWindowLayout, MenuNamesLieOnTheTitleBarsColour)
{
    QMenuBar* bar = window->menus();
    const QImage title = window->titleBar()->grab().toImage();
    const QPoint barTopLeft = bar->mapTo(window->titleBar(), QPoint(0, 0));
    const QColor titleColour = title.pixelColor(barTopLeft.x() + bar->width() + 2, barTopLeft.y() + 1);
    for (QAction* menu : bar->actions()) {
        const QRect item = bar->actionGeometry(menu);
        for (const QPoint& inBar : {item.topLeft() + QPoint(1, 1), item.center() - QPoint(item.width() / 2 - 2, 0),
                                    QPoint(item.right() + 1, item.center().y())})
            EXPECT_EQ(title.pixelColor(barTopLeft + inBar).name().toStdString(), titleColour.name().toStdString())
                << qPrintable(menu->text()) << " at " << inBar.x() << "," << inBar.y();
    }
}

// Closing an editor window while the program goes on (a mode change, a second project window)
// must leave nothing behind that the next event loop turn trips over: the preview, whose
// display has a native window inside the editor's, goes with the window, and the display
// server reports no request on a window that is gone.
TEST_F(EditorWindowLayout, ADeletedWindowLeavesTheEventLoopSound)
{
    const QPointer<QWidget> preview = window->previewPlayer();
    LogCapture log;
    window->close();
    delete window;
    window = nullptr;
    EXPECT_TRUE(preview.isNull()) << "the preview outlives its window";

    // The next turn of the loop, then a round trip through the display server: its reports on
    // the earlier requests arrive before it shows a new window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget probe;
    probe.resize(40, 40);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe, 30000));
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(QLatin1String("XCB error"))) << line.toStdString();
}
