#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include "project/CatalogueLists.h"
#include "project/CatalogueLoading.h"

// Every catalogue test starts from an empty app data folder and empty catalogues (the lists,
// maps and counter are process-wide, and a test program may run several tests in one process).
class CatalogueFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(appData()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(appData()));
        resetCatalogues();
    }

    void TearDown() override { resetCatalogues(); }

    static void resetCatalogues()
    {
        clearCatalogues();
        for (auto* counts : {&captionCategoryCount, &transitionCategoryCount, &filterCategoryCount,
                             &musicCategoryCount, &sampleCategoryCount})
            counts->clear();
        catalogueOrderCounter = 0;
    }

    static QString appData() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    // Writes `text` as <app data>/<relative>, making its folder.
    static QString writeFile(const QString& relative, const QByteArray& text = QByteArray())
    {
        const QString path = appData() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    static QByteArray readFile(const QString& relative)
    {
        QFile file(appData() + QLatin1Char('/') + relative);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
