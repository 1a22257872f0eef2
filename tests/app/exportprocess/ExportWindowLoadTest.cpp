/*
 * Tests how MExportWnd loads its data file. Each test writes a file through the fixture and opens
 * the window on it with openWindow, which waits for the delayed load to finish. It then checks the
 * window's fields, the message boxes the fixture records in boxes, and what reached
 * FakeTarget::s_last. The project helper builds the XML text the loader reads. The cases run from
 * tables under SCOPED_TRACE, so a failure names its case.
 */
#include <QPushButton>
#include <QTest>

#include "ExportFixture.h"
#include "export/MExportWnd.h"
#include "project/MItemData.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

// One top-level item element; the "valid" case joins two copies, so it expects two items.
const char* kItem = "<ItemData id='a' itemtype='0'/>";

// For example, project("a='1'", "", "Foo") gives the XML declaration, a newline, then "<Foo a='1'
// ></Foo>"; the space before ">" is always there, even with empty attributes.
QByteArray project(const QByteArray& attributes, const QByteArray& children, const QByteArray& root = "Project")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + " " + attributes + " >" + children + "</" + root
        + ">";
}

} // namespace

class ExportWindowLoad : public ExportFixture
{
protected:
    // The window on `path`, shown, after its delayed load ran.
    std::unique_ptr<MExportWnd> openWindow(const QString& path)
    {
        auto window = std::make_unique<MExportWnd>(path, 0);
        window->show();
        MExportWnd* shown = window.get();
        // Counting the boxes before the wait lets it end on a box raised by this load rather than
        // an earlier one.
        const int boxesBefore = boxes.size();
        // Ends when the load has appended an item list or raised a box, or after 30000 ms; the
        // window is returned either way, so callers check the outcome themselves.
        waitUntil([&] { return !shown->itemLists.isEmpty() || boxes.size() > boxesBefore; }, 30000);
        return window;
    }
};

TEST_F(ExportWindowLoad, ReadsTheDataFileByTheLoadTable)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int items;
        qint64 durationMs;
    };
    // With totalframe 7 the table expects 350 ms, and with 1 it expects 50, so each frame counts
    // 50 ms here; junk text or a value beyond 32 bits expects 0.
    const QByteArray attributes = "count='2' aspect='169' totalframe='7' name='Trip'";
    // Only ItemData elements spelled exactly so and placed directly under the root are counted,
    // whatever the root's name; a lower-case or nested item gives none.
    const Case cases[] = {
        {"valid", project(attributes, QByteArray(kItem) + kItem), 2, 350},
        {"no items", project(attributes, ""), 0, 350},
        {"other root", project(attributes, kItem, "Foo"), 1, 350},
        {"lower case", project(attributes, "<itemdata id='a'/>"), 0, 350},
        {"nested", project(attributes, QByteArray("<Track>") + kItem + "</Track>"), 0, 350},
        {"junk totalframe", project("totalframe='x' name='Trip'", kItem), 1, 0},
        {"beyond 32 bits", project("totalframe='1099511627776' name='Trip'", kItem), 1, 0},
        {"one frame", project("totalframe='1' name='Trip'", kItem), 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that each case's box count starts from zero.
        boxes.clear();
        auto window = openWindow(writeDataFile(QStringLiteral("load.data"), c.bytes));
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->btnExport->isEnabled());
        EXPECT_TRUE(window->dataLoaded);
        ASSERT_EQ(window->itemLists.size(), 1);
        EXPECT_EQ(window->itemLists.first()->size(), c.items);
        // Each loaded item must be owned by the window, not by the list or the test.
        for (MItemData* item : *window->itemLists.first())
            EXPECT_EQ(item->parent(), window.get());
        EXPECT_EQ(window->duration, c.durationMs);
        // Even with zero items or a zero duration, the name and duration are handed to the target
        // exactly once.
        EXPECT_EQ(FakeTarget::s_last->names, QStringList{QStringLiteral("Trip")});
        EXPECT_EQ(FakeTarget::s_last->durations, QList<qint64>{c.durationMs});
    }
}

TEST_F(ExportWindowLoad, AnEmptyNameIsHandedOnForTheChooserToIgnore)
{
    auto window = openWindow(writeDataFile(QStringLiteral("noname.data"), project("totalframe='20' name=''", kItem)));
    EXPECT_TRUE(window->projectName.isEmpty());
    EXPECT_EQ(FakeTarget::s_last->names, QStringList{QString()});
}

// Only the empty-text case leaves the window shown; in every case Export stays disabled and
// dataLoaded stays false.
TEST_F(ExportWindowLoad, BadFilesGiveTheirBoxes)
{
    struct Case {
        const char* name;
        QString path;
        QString title;
        QString textStart;
        bool windowStays;
    };
    const Case cases[] = {
        {"empty path", QString(), "Failed", "Your export data is incorrect.", false},
        {"empty text", writeDataFile(QStringLiteral("empty.data"), ""), "Bad data", "Data is empty.", true},
        {"malformed", writeDataFile(QStringLiteral("bad.data"), "<Project>\n<ItemData></Project>"), "Bad data",
         "Export data is incorrect,error:2,", false},
        {"truncated", writeDataFile(QStringLiteral("cut.data"), project("totalframe='20'", kItem).left(60)),
         "Bad data", "Export data is incorrect,error:", false},
        // Nested deeply enough to overflow the stack of a parser that descends per level.
        {"nested 100000 deep",
         writeDataFile(QStringLiteral("deep.data"),
                       project("totalframe='20'", QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000))),
         "Bad data", "Export data is incorrect,error:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        auto window = openWindow(c.path);
        // Exactly one error box per bad file, so a failure is never reported twice.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first().kind, int(MessageBoxKind::Error));
        EXPECT_EQ(boxes.first().title, c.title);
        EXPECT_TRUE(boxes.first().text.startsWith(c.textStart)) << boxes.first().text.toStdString();
        EXPECT_EQ(window->isVisible(), c.windowStays);
        EXPECT_FALSE(window->btnExport->isEnabled());
        EXPECT_FALSE(window->dataLoaded);
    }
}

TEST_F(ExportWindowLoad, EveryLoadAppendsItsOwnList)
{
    auto window = openWindow(writeDataFile(QStringLiteral("twice.data"), project("totalframe='20'", kItem)));
    // A second load does not replace the first list; it appends a new one with its own item
    // objects.
    window->loadExportData();
    ASSERT_EQ(window->itemLists.size(), 2);
    EXPECT_NE(window->itemLists.at(0), window->itemLists.at(1));
    EXPECT_NE(window->itemLists.at(0)->first(), window->itemLists.at(1)->first());
}

TEST_F(ExportWindowLoad, IsTheStayOnTopWindowOfTheExportProcess)
{
    auto window = openWindow(writeDataFile(QStringLiteral("look.data"), project("totalframe='20'", kItem)));
    // The trailing space is part of the expected title.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Export "));
    EXPECT_EQ(window->size(), QSize(1220, 600));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->appName(), QStringLiteral("ExportWnd"));
    EXPECT_EQ(window->objectName(), QStringLiteral("MainWindow"));
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("ExportDlgPanel")));
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("ExportDlgFootPanel")));
    EXPECT_EQ(window->btnClose->objectName(), QStringLiteral("ExportClose"));
    EXPECT_EQ(window->btnExport->objectName(), QStringLiteral("btnExport"));
    EXPECT_EQ(window->btnExport->text(), QStringLiteral("Export"));
}
