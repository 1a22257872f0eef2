/*
 * Implements the panel test fixture. Files are staged into the Qt application data folder, either
 * copied from the built content tree or written directly. makePanel then loads the catalogues,
 * builds and shows an MResourcePanel with recording prompts and a PanelReceiver, and blocks until
 * every page has at least as many tiles as its catalogue warrants. waitFor is the shared polling
 * loop that keeps the event loop turning so the panel's asynchronous work can land. TearDown drops
 * the receiver, then the panel, then the catalogues, so a test may call it midway and build a
 * fresh panel afterwards.
 */
#include "PanelFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>
#include <QThread>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/CatalogueLists.h"
#include "project/CatalogueLoading.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MTransition.h"
#include "shell/AppFolders.h"

namespace {

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// A single file is copied to the target path as is. A folder is copied recursively, keeping each
// file's relative path. The first failed mkpath or copy returns false. QFile::copy does not
// overwrite, so a target file that already exists also fails. A folder that yields no files at all
// returns false as well, so seeding a missing or empty part fails the test instead of passing
// silently.
bool copyTree(const QString& source, const QString& target)
{
    if (QFileInfo(source).isFile())
        return QDir().mkpath(QFileInfo(target).path()) && QFile::copy(source, target);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    bool copied = false;
    while (it.hasNext()) {
        const QString file = it.next();
        // The part after the source prefix is appended to the target; for example, source
        // /c/sample and file /c/sample/a/b.png go to target + "/a/b.png".
        const QString to = target + file.mid(source.size());
        if (!QDir().mkpath(QFileInfo(to).path()) || !QFile::copy(file, to))
            return false;
        copied = true;
    }
    return copied;
}

} // namespace

void PanelTest::TearDown()
{
    // The receiver goes first, while the panel it is connected to still exists. The catalogues are
    // cleared last, once the panel built from them is gone.
    receiver.reset();
    panel.reset();
    clearCatalogues();
}

void PanelTest::seedContent(const QStringList& parts)
{
    // VORLIN_CONTENT_DIR is a compile-time path; an empty part list means every top-level file and
    // folder in it.
    const QString content = QStringLiteral(VORLIN_CONTENT_DIR);
    QStringList names = parts;
    if (names.isEmpty())
        names = QDir(content).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        ASSERT_TRUE(copyTree(content + QLatin1Char('/') + name, appData() + QLatin1Char('/') + name))
            << "no built content " << name.toStdString() << " in " VORLIN_CONTENT_DIR;
}

void PanelTest::writeAppData(const QString& relative, const QByteArray& bytes)
{
    const QString path = appData() + QLatin1Char('/') + relative;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    // Truncate replaces any earlier content, so a test fully controls the file the panel will
    // read.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The condition is checked before the clock, so one that already holds returns true even with a
// zero timeout. Callers pass an always-false condition to pump events for a fixed time. Each round
// processes events for up to 20 ms and then sleeps 2 ms.
bool PanelTest::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void PanelTest::makePanel()
{
    // The catalogue lists must be loaded before the fill check below compares each page's tile
    // count with their sizes.
    loadCatalogues(true);
    panel = std::make_unique<MResourcePanel>();
    panel->setPrompts(std::make_unique<RecordingPrompts>(&prompts));
    receiver = std::make_unique<PanelReceiver>(panel.get());
    panel->resize(1000, 600);
    panel->show();

    // Catalogue pages get a tile per record whose picture exists; samples and music all get one.
    int transitions = 0;
    // Each existing thumbnail adds 1 through the bool-to-int conversion; records whose picture is
    // missing get no tile and are not counted.
    for (MTransition* t : transitionList)
        transitions += QFileInfo::exists(transitionDir() + t->category + QLatin1Char('/') + t->thumImage);
    int filters = 0;
    for (MFilter* f : filterList)
        filters += QFileInfo::exists(filterDir() + f->category + QLatin1Char('/') + f->thumImage);
    // ">=" rather than "==" so the check also passes when extra tiles are already present.
    const bool filled = waitFor([&] {
        return list(ResTypeMedia)->getItems(false)->size() >= sampleList.size()
            && list(ResTypeMusic)->getItems(false)->size() >= musicList.size()
            && list(ResTypeCaption)->getItems(false)->size() >= captionList.size()
            && list(ResTypeTransition)->getItems(false)->size() >= transitions
            && list(ResTypeFilter)->getItems(false)->size() >= filters;
    });
    ASSERT_TRUE(filled) << "the pages were not filled in time";
    // The async tasks end with their finishing signals; let them arrive.
    waitFor([] { return false; }, 300);
}

// Returns a copy of the view's item list, so later imports or removals do not change a list a test
// already holds.
QList<MListViewItem*> PanelTest::tiles(ResType type)
{
    return *list(type)->getItems(false);
}

QStringList PanelTest::categoryTexts(ResType type)
{
    QStringList texts;
    QListWidget* categories = panel->categoryList(type);
    for (int i = 0; i < categories->count(); ++i)
        texts << categories->item(i)->text();
    return texts;
}

void PanelTest::clickCategory(ResType type, const QString& key)
{
    QListWidget* categories = panel->categoryList(type);
    for (int i = 0; i < categories->count(); ++i) {
        // Items are matched by their UserRole key, not by display text, because the text carries a
        // counter such as "Image (2)" that changes with the contents.
        if (categories->item(i)->data(Qt::UserRole).toString() == key) {
            categories->setCurrentItem(categories->item(i));
            // setCurrentItem alone does not emit itemClicked, so the signal is emitted by hand to
            // run the panel's click handling.
            emit categories->itemClicked(categories->item(i));
            return;
        }
    }
    // The failure is non-fatal, so the calling test goes on and reports its own follow-on
    // failures.
    ADD_FAILURE() << "no category " << key.toStdString();
}
