/*
 * Tests the low-level readers shared by the catalogues. These are the path check that keeps a
 * relative name under its folder, the typed value readers on an opened QSettings group, the rule
 * for the default file path, and the category counter.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "CatalogueFixture.h"
#include "project/CatalogueReading.h"

namespace {

TEST(StaysInside, OnlyPathsThatEndBelowTheFolderPass)
{
    const QString folder = "/data/app/mcatpion/";
    struct Row {
        QString relative;
        bool inside;
    };
    // Paths are resolved against the folder: "a/b/../../../x" climbs past the folder and fails,
    // while "../mcatpion/v.mp4" re-enters it and passes. "../mcatpionX" fails, so a matching name
    // prefix is not enough. A NUL anywhere fails.
    const Row rows[] = {
        {"", true},
        {"a/v.mp4", true},
        {"/v.mp4", true}, // appended to the folder, not taken as a root path
        {"a/../b/v.mp4", true},
        {"a/./v.mp4", true},
        {"..v.mp4", true},
        {"a/..", true},
        {"..", false},
        {"../v.mp4", false},
        {"a/../../v.mp4", false},
        {"a/b/../../../x", false},
        {"../mcatpion/v.mp4", true}, // back into the same folder
        {"../mcatpionX/v.mp4", false},
        {QString("a") + QChar(0) + "/../../../x", false},
        {QString("v.mp4") + QChar(0), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(staysInside(folder, row.relative), row.inside) << row.relative.toStdString();
    // A folder without its trailing slash behaves the same, and "/data/app2" shares the text
    // prefix "/data/app" yet is a sibling, so it fails.
    EXPECT_TRUE(staysInside("/data/app", "x"));
    EXPECT_FALSE(staysInside("/data/app", "../app2/x"));
}

using CatalogueReadingTest = CatalogueFixture;

TEST_F(CatalogueReadingTest, MissingAndMalformedValuesReadAsEmptyZeroOrFalse)
{
    const QString path = writeFile("values.ini", R"ini(
[g]
Text=Hello
Number=42
NotNumber=12abc
Big=5000000000
True1=1
TrueWord=true
TrueOther=yes
False0=0
FalseWord=false
FalseEmpty=
Utf8=Grüße
Commas=Warm, soft,light
QuotedCommas="Warm, soft"
)ini");
    std::unique_ptr<QSettings> settings = openCatalogue(path);
    settings->beginGroup("g");

    EXPECT_EQ(readText(*settings, "Text"), "Hello");
    EXPECT_EQ(readText(*settings, "Missing"), "");
    EXPECT_EQ(readText(*settings, "Utf8"), QString::fromUtf8("Grüße"));
    // Unquoted commas make QSettings split the value into a list, which readText joins with ", ",
    // so "Warm, soft,light" comes out evenly spaced; the quoted value stays one string.
    EXPECT_EQ(readText(*settings, "Commas"), "Warm, soft, light");
    EXPECT_EQ(readText(*settings, "QuotedCommas"), "Warm, soft");
    EXPECT_EQ(readInt(*settings, "Number"), 42);
    // A number followed by letters reads as 0, not as its leading 12.
    EXPECT_EQ(readInt(*settings, "NotNumber"), 0);
    EXPECT_EQ(readInt(*settings, "Missing"), 0);
    EXPECT_EQ(readInt64(*settings, "Big"), 5000000000LL);
    for (const char* key : {"True1", "TrueWord", "TrueOther"})
        EXPECT_TRUE(readBool(*settings, key)) << key;
    for (const char* key : {"False0", "FalseWord", "FalseEmpty", "Missing"})
        EXPECT_FALSE(readBool(*settings, key)) << key;
}

TEST_F(CatalogueReadingTest, AnEmptyPathNamesTheFileInTheAppDataFolder)
{
    EXPECT_EQ(catalogueFilePath(QString(), "motion.ini"), appData() + "/motion.ini");
    EXPECT_EQ(catalogueFilePath("/else/m.ini", "motion.ini"), "/else/m.ini");
}

TEST(CategoryCounts, EmptyCategoriesAreNotCounted)
{
    QMap<QString, int> counts;
    for (const char* category : {"Pop", "", "Pop", "Rock", ""})
        countCategory(counts, category);
    EXPECT_EQ(counts, (QMap<QString, int>{{"Pop", 2}, {"Rock", 1}}));
}

} // namespace
