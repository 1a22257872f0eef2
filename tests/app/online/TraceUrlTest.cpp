/*
 * Checks the addresses MTraceUrl builds for the trace server. Each value is percent-encoded
 * exactly once, so text that already looks encoded, such as a%2Fb, becomes a%252Fb rather than
 * being kept.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "online/MTraceUrl.h"
#include "shell/SharedConstants.h"

namespace {

TEST(TraceUrl, EveryValueIsPercentEncodedInOnePass)
{
    EXPECT_EQ(MTraceUrl::fullMake(QStringLiteral("Vorlin App"), 3, 12000, QStringLiteral("mp4"), QStringLiteral("u/1")),
              TRACE_SERVER + QStringLiteral("/api/trace/fullmake/?from=Vorlin%20App&clipnum=3&duration=12000&format=mp4&uid=u%2F1"));
    // The sixth value goes after "from="; encoded values that look like placeholders stay.
    EXPECT_EQ(MTraceUrl::upload(QStringLiteral("harnoft"), QStringLiteral("YouTube"), QStringLiteral("id&x=1"),
                                QStringLiteral("a%2Fb"), QStringLiteral("t1,t2"), QStringLiteral("line\nnext")),
              TRACE_SERVER
                  + QStringLiteral("/api/trace/upload/?from=harnoft&to=YouTube&videoid=id%26x%3D1&title=a%252Fb"
                                   "&tags=t1%2Ct2&desc=line%0Anext"));
    // Numbers such as the dpi of 96 are written as plain decimal.
    EXPECT_EQ(MTraceUrl::active(QStringLiteral("FULL"), QStringLiteral("u 1"), QStringLiteral("harnoft"), 96),
              TRACE_SERVER + QStringLiteral("/api/trace/active/?from=FULL&uid=u%201&appname=harnoft&dpi=96"));
    // Dots in the version stay as they are, while the & in the id becomes %26.
    EXPECT_EQ(MTraceUrl::update(QStringLiteral("8.0.1.6"), QStringLiteral("a&b")),
              TRACE_SERVER + QStringLiteral("/api/trace/update/?cur_ver=8.0.1.6&appid=a%26b"));
}

} // namespace
