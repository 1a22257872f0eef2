/*
 * Checks the shared string constants by their visible results: the argument order of the URL
 * templates, https server addresses, the exact spacing and repeats in the file-dialog filters, and
 * the time formats and style template.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "shell/SharedConstants.h"

TEST(SharedConstants, UploadTraceTakesItsSixthArgumentFirst)
{
    // arg fills %1 to %6 with the six strings in turn, and the expected query starts with
    // "from=six", so the template puts %6 first.
    const QString url = TRACE_URL_UPLOAD.arg(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                             QStringLiteral("four"), QStringLiteral("five"), QStringLiteral("six"));
    EXPECT_TRUE(url.endsWith(
        QStringLiteral("/api/trace/upload/?from=six&to=one&videoid=two&title=three&tags=four&desc=five")))
        << qPrintable(url);
    EXPECT_TRUE(TRACE_URL_UPDATE.endsWith(QStringLiteral("/api/trace/update/?cur_ver=%1&appid=%2")));
}

TEST(SharedConstants, ServersAreSecureAndMusicAddressEndsInMusic)
{
    for (const QString& base : {TRACE_SERVER, THEME_SERVER}) {
        const QUrl url(base);
        EXPECT_TRUE(url.isValid()) << qPrintable(base);
        // The https check passes anyway when either server environment variable is set.
        EXPECT_TRUE(url.scheme() == QLatin1String("https") || qEnvironmentVariableIsSet("VORLIN_TRACE_SERVER")
                    || qEnvironmentVariableIsSet("VORLIN_THEME_SERVER"));
    }
    EXPECT_TRUE(MUSIC_BASE_URL.endsWith(QStringLiteral("/music/")));
    // musicBaseUrl must be the very same object as MUSIC_BASE_URL, not a copy.
    EXPECT_EQ(&musicBaseUrl, &MUSIC_BASE_URL);
}

TEST(SharedConstants, FiltersKeepTheirDoubleBlanksAndRepeats)
{
    // The exact double blanks are checked, so re-spacing the filter strings breaks these tests.
    EXPECT_TRUE(FILTER_ALL_SUPPORTED.contains(QStringLiteral("*.VRO  *.DAT")));
    EXPECT_TRUE(FILTER_VIDEOS.contains(QStringLiteral("*.ASF  *.F4V")));
    EXPECT_TRUE(FILTER_VIDEOS.contains(QStringLiteral("*.VRO  *.DAT")));
    EXPECT_EQ(FILTER_AUDIO.count(QStringLiteral("*.M4A")), 2);
    EXPECT_TRUE(FILTER_IMAGES.startsWith(QStringLiteral("Image Files(")));
    EXPECT_TRUE(FILTER_IMAGES.endsWith(QStringLiteral("*.EMF)")));

    const QStringList patterns = IMAGE_EXTENSIONS.split(QLatin1Char(';'));
    // 102 patterns, counting the two repeats of "*.ico" and of "*.dng"; no blanks may sit between
    // them.
    EXPECT_EQ(patterns.size(), 102);
    EXPECT_EQ(patterns.count(QStringLiteral("*.ico")), 2);
    EXPECT_EQ(patterns.count(QStringLiteral("*.dng")), 2);
    EXPECT_FALSE(IMAGE_EXTENSIONS.contains(QLatin1Char(' ')));
}

TEST(SharedConstants, FormatsAndTemplates)
{
    EXPECT_EQ(TIME_FORMAT_MS, QStringLiteral("HH:mm:ss.zzz"));
    EXPECT_EQ(DATETIME_FORMAT, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // arg fills the border-image url with the resource path.
    EXPECT_EQ(STYLE_BORDER_IMAGE.arg(QStringLiteral(":/a.png")),
              QStringLiteral("background-position:center center;background-repeat:no-repeat; border-image:url(:/a.png);"));
    EXPECT_FALSE(GA_TRACKING_ID.isEmpty());
}
