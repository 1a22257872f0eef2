/*
 * Writes SubRip text to files in a temporary directory, imports them into an MAssInfo and checks
 * the dialogues that come out. The tests cover how times, indexes, blank lines and line breaks are
 * read, how an entry is written as a dialogue line, and how that line survives writing and
 * reading. Missing files and random bytes are also checked, and they must leave the script usable.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "QtPrinting.h"
#include "project/MAssInfo.h"
#include "project/MDialogue.h"

namespace {

class SrtImportTest : public ::testing::Test
{
protected:
    QString writeFile(const QByteArray& bytes)
    {
        // The counter gives every call its own file name, so the cases in one test never overwrite
        // each other's input.
        const QString path = m_dir.filePath(QStringLiteral("in%1.srt").arg(m_count++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // start|end|plain text of every imported dialogue.
    QStringList import(const QByteArray& bytes)
    {
        MAssInfo script;
        script.importSrt(writeFile(bytes));
        QStringList result;
        for (const MDialogue* dialogue : qAsConst(script.dialogues))
            result << dialogue->start + QLatin1Char('|') + dialogue->end + QLatin1Char('|') + dialogue->plainText;
        return result;
    }

    // The directory and the files written into it are removed when the fixture is destroyed.
    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(SrtImportTest, EntryTable)
{
    struct Case {
        const char* name;
        QByteArray file;
        QStringList expected;
    };
    // Times may use a comma or a point before the milliseconds and are written in hundredths.
    // Spaces become \h and line breaks become \N. An entry with no text takes the next entry's
    // index line as text. A time that fails to parse is left empty. An entry with no text lines
    // yields no dialogue.
    const Case cases[] = {
        {"one entry", "1\n00:00:01,500 --> 00:00:04,000\nHello world\n\n",
         {"0:00:01.50|0:00:04.00|Hello\\hworld"}},
        {"CR LF", "1\r\n00:00:01,500 --> 00:00:04,000\r\nHello world\r\n\r\n2\r\n00:00:05.000 --> 00:00:06.250\r\nB\r\n",
         {"0:00:01.50|0:00:04.00|Hello\\hworld", "0:00:05.00|0:00:06.25|B"}},
        {"two lines, no final blank line", "7\n00:01:00,000 --> 00:01:02,000\nfirst\nsecond",
         {"0:01:00.00|0:01:02.00|first\\Nsecond"}},
        {"entry without text does not reset",
         "1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nT\n\n",
         {"0:00:03.00|0:00:04.00|2\\NT"}},
        {"missing index", "00:00:01,000 --> 00:00:02,000\nText\n\n", {"||Text"}},
        {"broken time", "1\n00:00:xx,000 --> 00:00:02,000\nText\n", {"|0:00:02.00|Text"}},
        {"number inside text", "1\n00:00:01,000 --> 00:00:02,000\n2021\n\n", {"0:00:01.00|0:00:02.00|2021"}},
        {"empty file", "", {}},
        {"blank lines only", "\n\n\n", {}},
        {"index and time only", "1\n00:00:01,000 --> 00:00:02,000\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(import(c.file), c.expected) << c.name;
}

TEST_F(SrtImportTest, MissingFileAddsNothing)
{
    MAssInfo script;
    // Both an empty path and a path to a file that does not exist must leave the dialogue list
    // empty.
    script.importSrt(QString());
    script.importSrt(m_dir.filePath(QStringLiteral("absent.srt")));
    EXPECT_TRUE(script.dialogues.isEmpty());
}

TEST_F(SrtImportTest, ImportedEntryWritesTheDialogueLine)
{
    MAssInfo script;
    script.importSrt(writeFile("1\n00:00:01,500 --> 00:00:04,000\nHello world\n\n"));
    ASSERT_EQ(script.dialogues.size(), 1);
    // The entry is written with layer 0, the Default style, zero margins and a leading tag block
    // for bold, white colour and italic.
    EXPECT_EQ(script.dialogues.first()->toString(),
              QStringLiteral("Dialogue: 0,0:00:01.50,0:00:04.00,Default,,0000,0000,0000,,{\\b0\\c&HFFFFFF&\\i0}"
                             "Hello\\hworld"));
    // The SubRip entry records are gone; only the dialogue is left under the script.
    EXPECT_EQ(script.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// A tag block inside an entry's text is text after the first block: import, write and read
// keep it and everything after it.
TEST_F(SrtImportTest, TagBlocksInsideTheTextSurviveWriteAndRead)
{
    MAssInfo imported;
    imported.importSrt(writeFile("1\n00:00:01,000 --> 00:00:02,000\nfirst {\\an8}second\n\n"));
    ASSERT_EQ(imported.dialogues.size(), 1);
    const QString written = imported.toAssText();
    const QString line = QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0000,0000,0000,,"
                                        "{\\b0\\c&HFFFFFF&\\i0}first\\h{\\an8}second");
    EXPECT_TRUE(written.contains(line)) << written.toStdString();

    MAssInfo reread;
    reread.fromAssText(written);
    ASSERT_EQ(reread.dialogues.size(), 1);
    EXPECT_EQ(reread.dialogues.first()->toString(), line);
}

TEST_F(SrtImportTest, BinaryGarbageNeverCrashes)
{
    QByteArray garbage(64 * 1024, '\0');
    // A fixed seed makes the 64 KiB of bytes the same on every run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (char& byte : garbage)
        byte = char(random.bounded(256));
    MAssInfo script;
    script.importSrt(writeFile(garbage));
    // Even after garbage input, the script must still write some text.
    EXPECT_FALSE(script.toAssText().isEmpty());
}

} // namespace
