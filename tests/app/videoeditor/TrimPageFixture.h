#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "MediaFixtures.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "videoeditor/DesktopDpi.h"

// Trim pages and the video editor window: clips made with ffmpeg (frame-index colours, no
// sound, so their lengths are exact), and the open dialog answered in place of the user.
class TrimPageFixture : public ::testing::Test
{
protected:
    void SetUp() override { loadConfig(); }

    void TearDown() override
    {
        setFileListDialogAnswererForTest({});
        DesktopDpi::setForTest(0);
    }

    // A clip of whole seconds at 10 frames per second.
    QString clip(const QString& name, int seconds, QSize size = QSize(160, 90))
    {
        const QString path = QDir(folder.path()).filePath(name);
        MediaFixtures::VideoSpec clipShape;
        clipShape.frames = seconds * 10;
        clipShape.fps = 10;
        clipShape.size = size;
        clipShape.withAudio = false;
        QString error;
        EXPECT_TRUE(MediaFixtures::makeVideo(path, clipShape, &error)) << error.toStdString();
        return path;
    }

    // The next open dialogs choose `files` (empty: cancel); what they were asked is recorded.
    void answerOpenDialog(const QStringList& files)
    {
        setFileListDialogAnswererForTest([this, files](const QString& title, const QString& filter, bool several) {
            asked << Asked{title, filter, several};
            return files;
        });
    }

    static QList<MListViewItem*> tiles(MListView* list) { return *list->getItems(false); }

    struct Asked
    {
        QString title;
        QString filter;
        bool several;
    };
    QList<Asked> asked;
    QTemporaryDir folder;
};
