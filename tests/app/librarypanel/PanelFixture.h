#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QPoint>
#include <QStringList>

#include <memory>

#include "PanelReceiver.h"
#include "library/LibraryPrompts.h"
#include "library/MResourcePanel.h"

class MListViewItem;

// Answers the panel's dialogs and records its balloons.
struct PromptLog
{
    QStringList mediaFiles;
    QString mediaFolder;
    QStringList audioFiles;
    QList<QPair<QString, QPoint>> balloons;
};

class RecordingPrompts : public LibraryPrompts
{
public:
    explicit RecordingPrompts(PromptLog* log) : m_log(log) {}
    QStringList mediaFiles(QWidget*, const QString&, const QString&, const QStringList&) override
    {
        return m_log->mediaFiles;
    }
    QString mediaFolder(QWidget*, const QString&) override { return m_log->mediaFolder; }
    QStringList audioFiles(QWidget*, const QString&, const QString&, const QString&) override
    {
        return m_log->audioFiles;
    }
    void showBalloon(const QString& text, const QPoint& globalPos) override { m_log->balloons.append({text, globalPos}); }

private:
    PromptLog* m_log;
};

// A test with the app data folder seeded from the shipped content (all of it, or the parts a
// test names) and a panel made on demand, with its dialogs and balloons recorded and an
// editor stand-in connected.
class PanelTest : public ::testing::Test
{
protected:
    void TearDown() override;

    /// Copies these parts of the built content into the app data folder (empty: all of it).
    void seedContent(const QStringList& parts = {});
    /// Writes a file into the app data folder (folders made as needed).
    void writeAppData(const QString& relative, const QByteArray& bytes);
    /// Loads the catalogues, makes the panel and waits until every page has its tiles.
    void makePanel();
    /// Waits until `done` holds or the time runs out; false on timeout.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000);

    MListView* list(ResType type) { return panel->getListView(type); }
    QList<MListViewItem*> tiles(ResType type);
    /// The display texts of a page's category list.
    QStringList categoryTexts(ResType type);
    /// Clicks the category item with this key, as the user does.
    void clickCategory(ResType type, const QString& key);

    PromptLog prompts;
    std::unique_ptr<MResourcePanel> panel;
    std::unique_ptr<PanelReceiver> receiver;
};
