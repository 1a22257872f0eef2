/*
 * Tests the shared utility functions: text, file-kind, XML, random number, id, time, size, file,
 * image, layout and style-sheet helpers, plus the system actions that go through MSystemServices.
 * Most tests call a helper with fixed input and compare the result with an exact expected value;
 * file tests work inside QTemporaryDir folders. SystemServicesTest installs a FakeSystemServices
 * as the instance before each test and removes it afterwards, so reveal and shutdown calls record
 * their arguments instead of reaching the desktop. UrlCatcher takes over file URLs to see what
 * revealInExplorer opens when the fake file manager declines.
 */
#include <gtest/gtest.h>

#include <climits>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QXmlStreamReader>

#include "FileBytes.h"
#include "shell/MSystemServices.h"
#include "shell/SharedUtils.h"

namespace {

// Records the last file-manager request and counts power-off calls, answering with the values the
// tests set.
class FakeSystemServices : public MSystemServices
{
public:
    bool showInFileManager(const QString& absolutePath, bool isFolder) override
    {
        shownPath = absolutePath;
        shownAsFolder = isFolder;
        // Setting fileManagerAnswers to false makes revealInExplorer take its fallback path.
        return fileManagerAnswers;
    }
    bool powerOff() override
    {
        ++powerOffCalls;
        return powerOffAccepted;
    }

    bool fileManagerAnswers = true;
    bool powerOffAccepted = true;
    QString shownPath;
    bool shownAsFolder = false;
    int powerOffCalls = 0;
};

// setUrlHandler needs a QObject with a slot that takes a QUrl, hence Q_OBJECT and the moc include
// at the end of the file.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

class SystemServicesTest : public ::testing::Test
{
protected:
    // The fake is installed before each test and the instance is reset to nullptr afterwards, so
    // nothing later reaches the destroyed fake.
    void SetUp() override { MSystemServices::setInstance(&m_fake); }
    void TearDown() override { MSystemServices::setInstance(nullptr); }
    FakeSystemServices m_fake;
    QTemporaryDir m_dir;
};

} // namespace

TEST(SharedUtils, VersionIsCompiledIn)
{
    // The version must be built into this test binary, and /bin/sh carries none, so its version
    // text is empty.
    EXPECT_EQ(appVersion(), QStringLiteral("8.0.1.6"));
    EXPECT_EQ(fileVersionString(QCoreApplication::applicationFilePath()), QStringLiteral("8.0.1.6"));
    EXPECT_TRUE(fileVersionString(QStringLiteral("/bin/sh")).isEmpty());
    EXPECT_EQ(defaultThreadNumber(), 3);
}

TEST(SharedUtils, SameTextIgnoresBlanksAtTheEndsAndLetterCase)
{
    // Blanks and tabs at both ends are ignored and letter case does not count, but a blank inside
    // the text does.
    EXPECT_TRUE(isSameText(QStringLiteral(" Abc "), QStringLiteral("aBC")));
    EXPECT_TRUE(isSameText(QStringLiteral("--DEBUG\t"), QStringLiteral("--debug")));
    EXPECT_FALSE(isSameText(QStringLiteral("abc"), QStringLiteral("ab c")));
    EXPECT_FALSE(isSameText(QStringLiteral("abc"), QStringLiteral("abcd")));
}

TEST(SharedUtils, FileKindsBySuffix)
{
    struct Case
    {
        const char* path;
        bool audio;
        bool video;
    };
    // Only the last suffix counts, letter case aside: "song.mp3.txt" is neither kind, and
    // "dir.mp4/file" has no suffix since the dot sits in a folder name; "m2ts" and "DPG" are video
    // but "mts" is not, and "aiff" is not audio.
    const Case cases[] = {
        {"song.Mp3", true, false},  {"song.mp3.txt", false, false}, {"noextension", false, false},
        {"voice.m4c", true, false}, {"clip.m2ts", false, true},     {"clip.mts", false, false},
        {"clip.DPG", false, true},  {"dir.mp4/file", false, false}, {"sound.aiff", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAudioFile(QLatin1String(c.path)), c.audio) << c.path;
        EXPECT_EQ(isVideoFile(QLatin1String(c.path)), c.video) << c.path;
    }
}

TEST(SharedUtils, FileNamesAndUrls)
{
    // '/', ':', '?', '\\', '*', '"', '<' and '>' each become '_', while '|' is kept.
    EXPECT_EQ(toSafeFileName(QStringLiteral("a/b:c?.mp4")), QStringLiteral("a_b_c_.mp4"));
    EXPECT_EQ(toSafeFileName(QStringLiteral("\\*\"<>")), QStringLiteral("_____"));
    EXPECT_EQ(toSafeFileName(QStringLiteral("a|b")), QStringLiteral("a|b"));
    EXPECT_EQ(textBeforeFirstDot(QStringLiteral("photo.2018.jpg")), QStringLiteral("photo"));
    // A name starting with a dot gives an empty string, and one with no dot comes back whole.
    EXPECT_EQ(textBeforeFirstDot(QStringLiteral(".png")), QString());
    EXPECT_EQ(textBeforeFirstDot(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_TRUE(isUrl(QStringLiteral("HTTPS://host")));
    EXPECT_TRUE(isUrl(QStringLiteral("ftp://host")));
    EXPECT_FALSE(isUrl(QStringLiteral("c://host")));
    EXPECT_FALSE(isUrl(QStringLiteral("/home/user")));
}

TEST(SharedUtils, SplitOutsideBrackets)
{
    struct Case
    {
        const char* text;
        QStringList pieces;
    };
    // An empty text gives no pieces, and a trailing separator adds no empty last piece, but an
    // empty piece between separators stays: "x,," gives "x" and "".
    const Case cases[] = {
        {"", {}},
        {"x,,", {"x", ""}},
        {"a,{b,c},,d,", {"a", "{b,c}", "", "d"}},
        {"{a,{b,c},d}", {"{a,{b,c}", "d}"}}, // no nesting: the first "}" ends the inside
        {"one", {"one"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitOutsideBrackets(QLatin1String(c.text), QStringLiteral(","), QStringLiteral("{"),
                                       QStringLiteral("}")),
                  c.pieces)
            << c.text;
    }
}

TEST(SharedUtils, SmallTextHelpers)
{
    // The width is the digit count of the second number: 9 gives 1 digit, 10 gives 2, 100 gives 3.
    EXPECT_EQ(paddedNumber(7, 9), QStringLiteral("7"));
    EXPECT_EQ(paddedNumber(7, 10), QStringLiteral("07"));
    EXPECT_EQ(paddedNumber(7, 100), QStringLiteral("007"));
    // The parts are joined with single blanks and the whole is trimmed at both ends, giving "a ü
    // b" in UTF-8.
    EXPECT_EQ(joinWithBlanks({QStringLiteral(" a"), QStringLiteral("ü"), QStringLiteral("b ")}),
              QByteArray(" a ü b ").trimmed());
    // The returned array belongs to the caller, who frees it with delete[].
    char* copy = newUtf8CString(QStringLiteral("Grüße"));
    EXPECT_STREQ(copy, "Grüße");
    delete[] copy;
    // Capture group 2 is returned; a pattern with only one group, or one that does not match,
    // gives an empty string.
    EXPECT_EQ(secondCapture(QStringLiteral("(\\w+)=(\\w+)"), QStringLiteral("key=value")), QStringLiteral("value"));
    EXPECT_EQ(secondCapture(QStringLiteral("(\\w+)="), QStringLiteral("key=value")), QString());
    EXPECT_EQ(secondCapture(QStringLiteral("(x)(y)"), QStringLiteral("key=value")), QString());
}

TEST(SharedUtils, XmlEscaping)
{
    const QString raw = QStringLiteral("a&b<c>d'e\"f");
    EXPECT_EQ(xmlEscape(raw), QStringLiteral("a&amp;b&lt;c&gt;d&apos;e&quot;f"));
    EXPECT_EQ(xmlUnescape(xmlEscape(raw)), raw);
    // Unescaping undoes one level only, and escaping an already escaped "&amp;" escapes its '&'
    // again.
    EXPECT_EQ(xmlUnescape(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
    EXPECT_EQ(xmlEscape(QStringLiteral("&amp;")), QStringLiteral("&amp;amp;"));
}

// Characters no XML document may hold become U+FFFD; every other one keeps its place.
TEST(SharedUtils, XmlEscapingKeepsOnlyXmlCharacters)
{
    // U+FFFE, U+FFFF, control characters other than tab, line feed and return, and unpaired
    // surrogates are replaced; private use, U+FFFD itself and paired surrogates up to U+10FFFF are
    // kept.
    const QChar replaced(QChar::ReplacementCharacter);
    // emoji.left(1) below is just its high surrogate, which alone is not a valid character.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString last = QString::fromUcs4(U"\U0010FFFF");
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {QStringLiteral("plain \u00e9\u4e2d\ufffd\ue000"), QStringLiteral("plain \u00e9\u4e2d\ufffd\ue000")},
        {QStringLiteral("tab\tline\nreturn\r"), QStringLiteral("tab\tline\nreturn\r")},
        {QString(QChar(0xFFFF)) + QChar(0xFFFE), QString(2, replaced)},
        {QStringLiteral("a") + QChar(0x01) + QChar(0x1F) + QChar(0x0B) + QStringLiteral("b"),
         QStringLiteral("a") + QString(3, replaced) + QStringLiteral("b")},
        {emoji + last, emoji + last},
        {QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00), replaced + QStringLiteral("x") + replaced},
        {emoji.left(1), QString(replaced)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmlChars(c.text), c.kept) << c.text.toStdString();
        EXPECT_EQ(xmlEscape(c.text), c.kept) << c.text.toStdString();
    }
    // Replacing invalid characters and escaping markup happen in the same call.
    EXPECT_EQ(xmlEscape(QString(QChar(0xFFFF)) + QStringLiteral("<")), QString(replaced) + QStringLiteral("&lt;"));
}

TEST(SharedUtils, DomReadersAssignStreamReadersKeepOrAppend)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<item name=\"clip\" count=\"12\" bad=\"x1\"/>")));
    const QDomElement element = document.documentElement();
    QString text = QStringLiteral("old");
    int number = 99;
    // The DOM readers assign: a missing attribute makes the text empty, and a missing or
    // non-numeric one makes the number 0.
    readDomAttribute(element, QStringLiteral("name"), text);
    EXPECT_EQ(text, QStringLiteral("clip"));
    readDomAttribute(element, QStringLiteral("missing"), text);
    EXPECT_TRUE(text.isEmpty());
    readDomIntAttribute(element, QStringLiteral("count"), number);
    EXPECT_EQ(number, 12);
    readDomIntAttribute(element, QStringLiteral("bad"), number);
    EXPECT_EQ(number, 0);
    number = 5;
    readDomIntAttribute(element, QStringLiteral("missing"), number);
    EXPECT_EQ(number, 0);

    QXmlStreamReader reader(QStringLiteral("<item name=\"clip\" empty=\"\" count=\"12\" bad=\"x\"><Title>T</Title></item>"));
    ASSERT_TRUE(reader.readNextStartElement());
    text = QStringLiteral("old-");
    // The stream readers append instead, leaving the text as it is when the attribute is missing
    // or empty.
    readXmlAttribute(reader, QStringLiteral("name"), text);
    EXPECT_EQ(text, QStringLiteral("old-clip"));
    readXmlAttribute(reader, QStringLiteral("missing"), text);
    EXPECT_EQ(text, QStringLiteral("old-clip"));
    readXmlAttribute(reader, QStringLiteral("empty"), text);
    EXPECT_EQ(text, QStringLiteral("old-clip"));
    number = 7;
    // A missing int attribute leaves the number as it is, while a non-numeric one sets it to 0.
    readXmlIntAttribute(reader, QStringLiteral("missing"), number);
    EXPECT_EQ(number, 7);
    readXmlIntAttribute(reader, QStringLiteral("count"), number);
    EXPECT_EQ(number, 12);
    readXmlIntAttribute(reader, QStringLiteral("bad"), number);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(xmlAttributeText(reader, QStringLiteral("name")), QStringLiteral("clip"));
    EXPECT_TRUE(xmlAttributeText(reader, QStringLiteral("missing")).isEmpty());
    // The second start element is Title; the name is matched without regard to case, so "TITLE"
    // reads its text and "other" leaves it empty.
    ASSERT_TRUE(reader.readNextStartElement());
    text.clear();
    readElementTextIfNamed(reader, QStringLiteral("other"), text);
    EXPECT_TRUE(text.isEmpty());
    readElementTextIfNamed(reader, QStringLiteral("TITLE"), text);
    EXPECT_EQ(text, QStringLiteral("T"));
}

TEST(SharedUtils, RandomNumbersStayWithinTheirBounds)
{
    // Both bounds are included, and swapped bounds still give values within them.
    EXPECT_EQ(randomInt(3, 3), 3);
    QSet<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int swapped = randomInt(5, 1);
        EXPECT_GE(swapped, 1);
        EXPECT_LE(swapped, 5);
        seen.insert(randomInt(0, 1));
    }
    // 400 draws from 0 and 1 should show both values.
    EXPECT_EQ(seen, (QSet<int>{0, 1}));
    for (int i = 0; i < 100; ++i) {
        // INT_MIN to INT_MAX spans more values than an int holds, so only the call itself is
        // checked here.
        const int wide = randomInRange(INT_MIN, INT_MAX);
        (void)wide; // the full range must not overflow
        const int top = randomInRange(INT_MAX - 1, INT_MAX);
        EXPECT_GE(top, INT_MAX - 1);
    }
}

TEST(SharedUtils, Ids)
{
    // Random ids are 10 upper-case hex digits; time-based ids are 17 decimal digits.
    const QRegularExpression randomId(QStringLiteral("^[0-9A-F]{10}$"));
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(randomId.match(makeUniqueId(true)).hasMatch());
    const QString timeId = makeUniqueId(false);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}$")).match(timeId).hasMatch()) << qPrintable(timeId);

    // Object ids end in a counter that grows by one with each call.
    const QRegularExpression objectId(QStringLiteral("^id_[0-9A-F]{10}_(\\d+)$"));
    const QRegularExpressionMatch first = objectId.match(newObjectId());
    const QRegularExpressionMatch second = objectId.match(newObjectId());
    ASSERT_TRUE(first.hasMatch());
    ASSERT_TRUE(second.hasMatch());
    EXPECT_EQ(second.captured(1).toInt(), first.captured(1).toInt() + 1);
}

TEST(SharedUtils, MacAddressIsNeverAnAllZeroAddress)
{
    const QString address = macAddress();
    EXPECT_FALSE(address.isEmpty());
    // The pattern matches texts made only of '0', ':' and '-', so an address like that fails the
    // test.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("^[0:\\-]*$")).match(address).hasMatch()) << qPrintable(address);
}

TEST(SharedUtils, TimeTexts)
{
    // ((25 × 60 + 1) × 60 + 1) × 1000 + 1 = 90061001 ms, that is 25 h 1 min 1 s 1 ms; the expected
    // "01:01:01.001" shows the hours wrap at 24.
    const int twentyFiveHours = ((25 * 60 + 1) * 60 + 1) * 1000 + 1;
    EXPECT_EQ(msToTimeString(twentyFiveHours, true), QStringLiteral("01:01:01.001"));
    EXPECT_EQ(msToTimeString(qint64(twentyFiveHours), true), QStringLiteral("01:01:01.001"));
    EXPECT_EQ(msToTimeString(83456, false), QStringLiteral("00:01:23"));
    EXPECT_EQ(msToTimeString(qint64(83456), true), QStringLiteral("00:01:23.456"));
    // With true the short form leaves out the hours, so one hour shows as "00:00"; with false
    // 3661000 ms shows all three fields.
    EXPECT_EQ(msToShortTimeString(3600000, true), QStringLiteral("00:00"));
    EXPECT_EQ(msToShortTimeString(qint64(3661000), false), QStringLiteral("01:01:01"));

    // 45 frames at 20 per second are 2 seconds and 5 frames, so the last field counts frames; a
    // rate of zero or below gives all zeros, and hours do not wrap here (100 h).
    EXPECT_EQ(framesToTimeString(45, 20), QStringLiteral("00:00:02.05"));
    EXPECT_EQ(framesToTimeString(45, 0), QStringLiteral("00:00:00.00"));
    EXPECT_EQ(framesToTimeString(45, -5), QStringLiteral("00:00:00.00"));
    EXPECT_EQ(framesToTimeString(qint64(100) * 3600 * 20, 20), QStringLiteral("100:00:00.00"));
    // 3725 s = 1 h 2 min 5 s.
    EXPECT_EQ(secondsToTimeString(3725), QStringLiteral("01:02:05"));
}

TEST(SharedUtils, SizeTexts)
{
    struct Case
    {
        qint64 bytes;
        const char* fileSize;
    };
    // Units step by 1024, so 1536 bytes are 1.50 KB; a negative size gives an empty string.
    const Case cases[] = {
        {-1, ""},          {0, "0.00 B"},          {1023, "1023.00 B"},
        {1536, "1.50 KB"}, {1048576, "1.00 MB"},   {qint64(3) << 30, "3.00 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFileSize(c.bytes), QLatin1String(c.fileSize)) << c.bytes;
    // formatSizeUnits writes "bytes" where formatFileSize writes "B", and goes up to TB.
    EXPECT_EQ(formatSizeUnits(512), QStringLiteral("512.00 bytes"));
    EXPECT_EQ(formatSizeUnits(1536), QStringLiteral("1.50 KB"));
    EXPECT_EQ(formatSizeUnits(qint64(5) << 40), QStringLiteral("5.00 TB"));
}

TEST(SharedUtils, OutputSizeCountsWholeSecondsOnly)
{
    // Only whole seconds count, so 999 ms gives 0 and 1999 ms equals 1000 ms. For 60900 ms that is
    // 60 s: (10000 + 192) × 60 / 8 = 76440.
    EXPECT_EQ(estimateOutputSize(999, 1000, 2, 128), 0.0);
    EXPECT_EQ(estimateOutputSize(1999, 1000, 2, 128), estimateOutputSize(1000, 1000, 2, 128));
    EXPECT_EQ(estimateOutputSize(60900, 10000, 2, 192), 76440.0);
    EXPECT_EQ(estimateOutputSize(60900, QStringLiteral("H264"), QStringLiteral("AAC"), 10000, 2, 192), 76440.0);
    // The audio rate is the stream's total: more channels do not make the file larger.
    EXPECT_EQ(estimateOutputSize(60900, 10000, 6, 192), estimateOutputSize(60900, 10000, 1, 192));
    // Large bit rates and durations must not overflow.
    EXPECT_GT(estimateOutputSize(qint64(1) << 40, 2000000000, 8, 2000000000), 0.0);
}

TEST(SharedUtils, TextFilesRoundTripInUtf8AndReportFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    const QString text = QStringLiteral("Grüße\n映像\n");
    // Text is written as UTF-8 without a byte-order mark.
    ASSERT_TRUE(writeTextFile(text, path));
    EXPECT_EQ(readBytes(path), text.toUtf8()) << "UTF-8 without byte-order mark";
    EXPECT_EQ(readTextFile(path), text);
    // A missing parent folder makes the write fail, and it is not created.
    EXPECT_FALSE(writeTextFile(text, dir.filePath(QStringLiteral("missing/text.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(writeBinaryFile(QByteArray("\x00\x01", 2), dir.filePath(QStringLiteral("bin"))));
    // Writing to a path that is a folder fails.
    EXPECT_FALSE(writeBinaryFile(QByteArray("x"), dir.path()));

    const QString crlf = dir.filePath(QStringLiteral("crlf.txt"));
    // Return-newline pairs read back as single newlines; an empty line stays and no empty line
    // follows the last one.
    ASSERT_TRUE(writeBytes(crlf, "one\r\ntwo\r\n\r\nthree"));
    EXPECT_EQ(readTextFile(crlf), QStringLiteral("one\ntwo\n\nthree"));
    QStringList lines{QStringLiteral("kept")};
    // The two-argument form appends to the list it gets, after "kept".
    readTextLines(crlf, lines);
    EXPECT_EQ(lines, (QStringList{"kept", "one", "two", "", "three"}));
    EXPECT_EQ(readTextLines(crlf), (QStringList{"one", "two", "", "three"}));
    EXPECT_TRUE(readTextLines(dir.filePath(QStringLiteral("none"))).isEmpty());

    const QString utf16 = dir.filePath(QStringLiteral("utf16.txt"));
    // The FF FE mark is followed by the string's raw UTF-16 code units in host byte order, which
    // matches the mark on little-endian machines.
    QByteArray bom("\xff\xfe", 2);
    const QString wide = QStringLiteral("wide ü");
    bom.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    ASSERT_TRUE(writeBytes(utf16, bom));
    EXPECT_EQ(readTextFile(utf16), wide);
    // An empty path or a missing file gives an empty string.
    EXPECT_TRUE(readTextFile(QString()).isEmpty());
    EXPECT_TRUE(readTextFile(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(SharedUtils, ClearFolderRemovesFilesKeepsFoldersAndNeverFollowsLinks)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub/deeper")));
    ASSERT_TRUE(writeBytes(root + QStringLiteral("/a.txt"), "a"));
    ASSERT_TRUE(writeBytes(root + QStringLiteral("/.hidden"), "h"));
    ASSERT_TRUE(writeBytes(root + QStringLiteral("/sub/deeper/b.txt"), "b"));
    const QString readOnly = root + QStringLiteral("/sub/readonly.txt");
    ASSERT_TRUE(writeBytes(readOnly, "r"));
    // The read-only file must still be removed, hidden files too.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);

    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString precious = outside + QStringLiteral("/precious.txt");
    ASSERT_TRUE(writeBytes(precious, "keep me"));
    QFile::setPermissions(precious, QFileDevice::ReadOwner);
    // One link points to a read-only file outside the folder and one to a folder outside it;
    // clearing must remove the links without touching their targets.
    ASSERT_TRUE(QFile::link(precious, root + QStringLiteral("/file-link")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/folder-link")));

    // Files go, folders stay but are emptied, and the outside file keeps both its content and its
    // read-only permission.
    EXPECT_TRUE(clearFolder(root));
    EXPECT_TRUE(QDir(root).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(readOnly));
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/folder-link")).isSymLink());
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/sub/deeper")).isDir());
    EXPECT_TRUE(QDir(root + QStringLiteral("/sub/deeper")).isEmpty());
    EXPECT_EQ(readBytes(precious), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(precious).permissions() & QFileDevice::WriteOwner) << "the link's target keeps its permissions";

    const QString missing = dir.filePath(QStringLiteral("missing"));
    // A folder that does not exist counts as cleared and is not created.
    EXPECT_TRUE(clearFolder(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(SharedUtils, EnsureDirMakesParentsToo)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    // Missing parent folders are created too; an empty path, or a path below a file, gives false.
    EXPECT_TRUE(ensureDir(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_FALSE(ensureDir(QString()));
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("file")), "x"));
    EXPECT_FALSE(ensureDir(dir.filePath(QStringLiteral("file/below"))));
}

TEST(SharedUtils, LoadImageFit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QImage source(400, 200, QImage::Format_RGB32);
    source.fill(Qt::red);
    ASSERT_TRUE(source.save(path));

    QImage image;
    // An image exactly at the limit stays 400×200; in 100×100 it keeps its 2:1 ratio as 100×50;
    // turned by 90 degrees it becomes 200×400 and is not enlarged to fill 1000×1000.
    ASSERT_TRUE(loadImageFit(image, path, 400, 200, 0));
    EXPECT_EQ(image.size(), QSize(400, 200)) << "exactly the maximum size is not scaled";
    ASSERT_TRUE(loadImageFit(image, path, 100, 100, 0));
    EXPECT_EQ(image.size(), QSize(100, 50));
    ASSERT_TRUE(loadImageFit(image, path, 1000, 1000, 90));
    EXPECT_EQ(image.size(), QSize(200, 400));

    const QImage before = image;
    // A failed load leaves the image as it was.
    EXPECT_FALSE(loadImageFit(image, dir.filePath(QStringLiteral("missing.png")), 10, 10, 0));
    EXPECT_EQ(image, before);

    QLabel label;
    label.resize(40, 40);
    int width = 0;
    int height = 0;
    // width and height get the image's own 400×200 size, while the label shows it scaled to fit
    // 40×40, that is 40×20.
    EXPECT_TRUE(showImageInLabel(&label, path, 0, width, height, true));
    EXPECT_EQ(QSize(width, height), QSize(400, 200));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(40, 20));
    QPointer<QLabel> gone;
    // A null QPointer makes the call fail.
    EXPECT_FALSE(showImageInLabel(gone, path, 0, width, height, true));
}

TEST(SharedUtils, LayoutsAndRatios)
{
    QWidget host;
    auto* outer = new QVBoxLayout(&host);
    auto* inner = new QHBoxLayout;
    QPointer<QWidget> plain = new QWidget;
    QPointer<QWidget> nested = new QWidget;
    outer->addWidget(plain);
    inner->addWidget(nested);
    outer->addLayout(inner);
    // With true the widgets are deleted by deferred delete, including the one in the nested
    // layout, so the posted deletions are run before the QPointers are checked.
    clearLayout(outer, true);
    EXPECT_EQ(outer->count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(plain.isNull());
    EXPECT_TRUE(nested.isNull());

    int first = 20;
    int second = 5;
    // The expected value is 5 × 16 / 9 in integer arithmetic, that is 8.
    fitToRatio(16, 9, first, second);
    EXPECT_EQ(first, 5 * 16 / 9);
    first = 10;
    fitToRatio(16, 9, first, second);
    EXPECT_EQ(first, 10) << "below the first bound nothing changes";
    first = 20;
    second = 9;
    fitToRatio(16, 9, first, second);
    EXPECT_EQ(first, 20) << "at the second bound nothing changes";
}

TEST(SharedUtils, CenterOnScreenUsesTheWholeDesktop)
{
    QWidget widget;
    widget.resize(200, 100);
    // The expected position centres the 200×100 widget in the size of the whole virtual desktop,
    // not just one screen.
    centerOnScreen(&widget);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(widget.pos(), QPoint(desktop.width() / 2 - 100, desktop.height() / 2 - 50));
}

TEST(SharedUtils, StyleSheetPixelLengthsFollowTheScale)
{
    const struct {
        double scale;
        const char* sheet;
        const char* scaled;
    } cases[] = {
        {1.0, "#b{min-width:120px;border:1px solid;}", "#b{min-width:120px;border:1px solid;}"},
        {1.5, "#b{min-width:120px;max-height:40px;}", "#b{min-width:180px;max-height:60px;}"},
        {1.5, "QPushButton{border:1px solid rgb(84,177,184);padding:0px;}",
         "QPushButton{border:2px solid rgb(84,177,184);padding:0px;}"},
        {2.0, "QLabel{padding:3px 5px;margin:-2px;}", "QLabel{padding:6px 10px;margin:-4px;}"},
        {1.5, "QFrame{border:0.5px;}", "QFrame{border:1px;}"},
        {1.5, "QLabel{background-image:url(:/Skin/a_16px.png);font-size:9pt;}",
         "QLabel{background-image:url(:/Skin/a_16px.png);font-size:9pt;}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaledStyleSheet(QString::fromLatin1(c.sheet), c.scale), QString::fromLatin1(c.scaled))
            << c.sheet << " at " << c.scale;
}

TEST(SharedUtils, UiScaleIsOneAtOneHundredDpi)
{
    // The test is skipped unless it runs on xcb with QT_FONT_DPI set to 100.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qgetenv("QT_FONT_DPI") != "100")
        GTEST_SKIP() << "needs the test display at 100 dpi";
    EXPECT_DOUBLE_EQ(uiScale(), 1.0);
}

TEST_F(SystemServicesTest, RevealAsksTheFileManagerForFilesAndFolders)
{
    const QString file = m_dir.filePath(QStringLiteral("movie.mp4"));
    ASSERT_TRUE(writeBytes(file, "x"));
    // A file is shown with shownAsFolder false and a folder with it true, each by the path as
    // given.
    EXPECT_TRUE(revealInExplorer(file));
    EXPECT_EQ(m_fake.shownPath, file);
    EXPECT_FALSE(m_fake.shownAsFolder);
    EXPECT_TRUE(revealInExplorer(m_dir.path()));
    EXPECT_EQ(m_fake.shownPath, m_dir.path());
    EXPECT_TRUE(m_fake.shownAsFolder);
}

TEST_F(SystemServicesTest, RevealOpensTheFolderWhenNoFileManagerAnswers)
{
    m_fake.fileManagerAnswers = false;
    UrlCatcher catcher;
    // File URLs opened through QDesktopServices go to catcher.open; when the file manager
    // declines, the file's folder is opened this way.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString file = m_dir.filePath(QStringLiteral("movie.mp4"));
    ASSERT_TRUE(writeBytes(file, "x"));
    EXPECT_TRUE(revealInExplorer(file));
    // The handler is removed before the checks, so it does not outlive the catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl::fromLocalFile(m_dir.path()));
}

TEST_F(SystemServicesTest, ShutdownGoesThroughTheServices)
{
    // Each call reaches powerOff, and the result follows the fake's answer.
    EXPECT_TRUE(shutdownComputer());
    m_fake.powerOffAccepted = false;
    EXPECT_FALSE(shutdownComputer());
    EXPECT_EQ(m_fake.powerOffCalls, 2);
}

#include "SharedUtilsTest.moc"
