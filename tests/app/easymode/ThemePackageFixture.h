#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "TestHttpServer.h"

class MListViewItem;
class MThemeTemplate;

// A theme catalogue in a fresh app data folder whose packages come from an https server on
// 127.0.0.1 (its certificate trusted by this program), packages made with QuaZip, and the
// message boxes answered and recorded.
class ThemePackageFixture : public ::testing::Test
{
protected:
    struct ZipEntry
    {
        QString name;
        QByteArray data;
        bool link = false; // a symbolic link whose target is `data`
    };
    struct Box
    {
        QString title;
        QString text;
    };

    void SetUp() override;
    void TearDown() override;

    static QString appData();
    static TestHttpServer& server();
    /// A zip of the entries, as bytes.
    static QByteArray makeZip(const QList<ZipEntry>& entries);
    /// The usual package of a theme: its main file and its thumbnail below no folder.
    static QByteArray goodPackage(const QByteArray& mainText = "<Theme/>");
    /// Every file below the folder (relative name -> bytes).
    static QMap<QString, QByteArray> filesBelow(const QString& folder);

    /// Writes template.ini with one theme per name (ids 1, 2, …), each downloading
    /// server + "/themes/" + name + ".zip", with main file "templates/<name>/main.xml" and
    /// thumbnail "templates/<name>/thumb.png"; then loads the catalogue.
    void writeCatalogue(const QStringList& names, const QString& scheme = QStringLiteral("https"));
    MThemeTemplate* theme(const QString& name) const;
    /// A tile whose record carries the theme (owned by the fixture).
    MListViewItem* tileFor(MThemeTemplate* theme);
    /// Runs an install thread for the tile to its end; true when it reported success.
    bool download(MListViewItem* tile, QString* zipFile = nullptr);

    QList<Box> boxes;
    int questionAnswer = 1;
    QList<MListViewItem*> tiles;
};
