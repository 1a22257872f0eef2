#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <functional>

#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "export/MOutputFormat.h"
#include "export/PythonRuntime.h"
#include "export/UploadSettings.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

// The shipped profiles and a fresh configuration in the test's private HOME, with message
// boxes answered and recorded instead of shown.
class OutputChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (formatProfiles.isEmpty()) {
            initFourCCTable();
            for (int kind : {0, 1, 2})
                loadFormatList(kind);
        }
        loadConfig();
        // The upload pages build a target only when their site could be signed in to.
        setUploadModuleFolderForTest(QStringLiteral(VORLIN_UPLOAD_MODULES_DIR));
        QSettings upload(UploadSettings::filePath(), QSettings::IniFormat);
        for (const char* site : {"youtube", "facebook", "vimeo"})
            upload.setValue(QLatin1String(site) + QStringLiteral("/clientId"), QStringLiteral("test-client"));
        upload.sync();
        setMessageBoxAnswererForTest([this](MessageBoxKind, const QString& title, const QString& text) {
            boxes << title + QStringLiteral(" / ") + text;
            return 1;
        });
    }
    void TearDown() override { setMessageBoxAnswererForTest({}); }

    /// The value of a key as the settings file on disk has it.
    static QString storedValue(const QString& key)
    {
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             + QStringLiteral("/config_new.ini");
        return QSettings(path, QSettings::IniFormat).value(key).toString();
    }

    /// Handles events until `done` holds or `ms` have passed; returns whether it holds.
    static bool waitUntil(const std::function<bool()>& done, int ms = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QTest::qWait(5);
        return done();
    }

    /// A format or device page has loaded its tiles and selected one.
    static bool waitForSelection(MOutputFormat* page)
    {
        return waitUntil([page] { return page->currentEncodeResult() != nullptr; });
    }

    /// Picks an item the way a user does: opens the list's pop-up and clicks the item in it.
    static void chooseInPopup(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << text.toStdString();
        box->showPopup();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(waitUntil([view] { return view->isVisible(); }));
        const QModelIndex item = view->model()->index(index, box->modelColumn(), box->rootModelIndex());
        view->scrollTo(item);
        const QPoint centre = view->visualRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(waitUntil([view] { return !view->isVisible(); }));
        ASSERT_EQ(box->currentText(), text);
    }

    /// The tile of a profile on a format or device page; null when the page has none.
    static MListViewItem* tileOf(MOutputFormat* page, const QString& id)
    {
        for (MListViewItem* tile : *page->profileList()->getItems(false)) {
            const auto* profile = qobject_cast<MFormatInfo*>(tile->itemData->tag);
            if (profile && profile->id == id)
                return tile;
        }
        return nullptr;
    }

    /// The id of the profile whose tile is selected; empty when none is.
    static QString selectedId(MOutputFormat* page)
    {
        MListViewItem* tile = page->selectedTile();
        const auto* profile = tile ? qobject_cast<MFormatInfo*>(tile->itemData->tag) : nullptr;
        return profile ? profile->id : QString();
    }

    QStringList boxes;
};

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}
