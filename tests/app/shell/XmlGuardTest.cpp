/*
 * Tests XmlGuard with tables of cases that put each label in the failure message. setContent must
 * fill a QDomDocument only for well-formed input nested no deeper than kMaxDepth, and must refuse
 * the entity bomb. checkNesting must name the limit in its error. rootElementName must read the
 * first element's name from a device even when the rest of the input is too deep or broken.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>

#include "shell/XmlGuard.h"

namespace {

// The root counts as one level, so both loops start at 1. For example, nested(3) gives
// "<Project><a><a></a></a></Project>", which is three levels deep.
QByteArray nested(int depth, const QByteArray& root = "Project")
{
    QByteArray xml = "<" + root + ">";
    for (int i = 1; i < depth; ++i)
        xml += "<a>";
    for (int i = 1; i < depth; ++i)
        xml += "</a>";
    return xml + "</" + root + ">";
}

// Ten levels of entities, each ten of the one below: 10^9 copies of "lol" when expanded.
QByteArray billionLaughs()
{
    // lol0 holds the text. Levels 1 to 9 each refer to the level below ten times, and the document
    // body refers to lol9.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        xml += " <!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            xml += "&lol" + QByteArray::number(level - 1) + ";";
        xml += "\">\n";
    }
    return xml + "]>\n<Project>&lol9;</Project>\n";
}

TEST(XmlGuard, RefusesDocumentsNestedBeyondTheLimitAndParsesTheRest)
{
    struct Case {
        const char* label;
        QByteArray xml;
        bool accepted;
    };
    // "At the limit" and "one level deeper" pin the boundary exactly. The 100,000-level case
    // checks that very deep input is refused rather than parsed.
    const Case cases[] = {
        {"ordinary", "<?xml version=\"1.0\"?><Project name=\"a\"><Item id=\"1\"/></Project>", true},
        {"at the limit", nested(XmlGuard::kMaxDepth), true},
        {"one level deeper", nested(XmlGuard::kMaxDepth + 1), false},
        {"100,000 levels", nested(100000), false},
        {"unclosed", "<Project><Item></Project>", false},
        {"empty", "", false},
        {"billion laughs", billionLaughs(), false},
    };
    for (const Case& c : cases) {
        QString error;
        QDomDocument document;
        EXPECT_EQ(XmlGuard::setContent(document, c.xml, &error), c.accepted) << c.label;
        if (c.accepted) {
            EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("Project")) << c.label;
            EXPECT_TRUE(error.isEmpty()) << c.label;
        } else {
            // A refused input must leave no document element, so a caller can never use a partly
            // built tree.
            EXPECT_TRUE(document.documentElement().isNull()) << c.label;
            EXPECT_FALSE(error.isEmpty()) << c.label;
        }
    }
}

TEST(XmlGuard, NamesTheDepthLimitInItsRefusal)
{
    QString error;
    EXPECT_FALSE(XmlGuard::checkNesting(nested(100000), &error));
    // The check looks for the number 256 in the text, so the refusal must state the limit itself.
    EXPECT_TRUE(error.contains(QStringLiteral("deeper than 256"))) << error.toStdString();
}

TEST(XmlGuard, ReadsOnlyTheRootElementName)
{
    struct Case {
        const char* label;
        QByteArray xml;
        QString root;
    };
    const Case cases[] = {
        {"prolog and comment", "<?xml version=\"1.0\"?>\n<!-- data -->\n<Project count=\"0\"/>", "Project"},
        {"100,000 levels", nested(100000), "Project"},
        {"broken after the root", "<Other><a></b>", "Other"},
        {"garbage", QByteArray("\x00\xff<Project", 10), QString()},
        {"plain text", "not xml at all", QString()},
    };
    for (const Case& c : cases) {
        // QBuffer needs a modifiable byte array, so the case's bytes are copied first.
        QByteArray bytes = c.xml;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(XmlGuard::rootElementName(buffer), c.root) << c.label;
    }
}

} // namespace
