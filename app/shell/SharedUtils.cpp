/*
 * Free helper functions for the shell: folders and file names, media kinds by suffix, text
 * splitting and XML escaping, ids and random numbers, time and size texts, whole-file reading and
 * writing, and widget, image and style-sheet helpers. Almost all of them keep no state; the one
 * shared value is the atomic counter behind newObjectId. Several build on each other: xmlEscape
 * filters through xmlChars, loadStyleSheet feeds scaledStyleSheet with uiScale, loadImageFit reads
 * through readUprightImage, and macAddress falls back to makeUniqueId. Failures come back as
 * false, an empty string or a null image.
 */
#include "shell/SharedUtils.h"

#include <atomic>
#include <cstring>
#include <iterator>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QImageReader>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QNetworkInterface>
#include <QDrag>
#include <QPixmap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QTime>
#include <QTransform>
#include <QUrl>
#include <QUuid>
#include <QWidget>
#include <QXmlStreamReader>

#include "shell/MSystemServices.h"
#include "shell/RegularFileCheck.h"

namespace {

// Atomic, so calls from several threads still get distinct numbers; the first id gets 1.
std::atomic<int> objectIdCounter{0};

// Only the text after the last dot is compared, case-insensitively: "Clip.final.Mp4" matches
// "MP4", and a name without a dot never matches.
bool hasSuffixIn(const QString& path, std::initializer_list<const char*> suffixes)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    for (const char* candidate : suffixes) {
        if (suffix.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A hardware address that identifies a machine: something other than separators and zeros.
bool isUsableHardwareAddress(const QString& address)
{
    // "00:00:00:00:00:00" and an empty address give false; any non-zero hex digit gives true.
    for (const QChar c : address) {
        if (c.isLetterOrNumber() && c != QLatin1Char('0'))
            return true;
    }
    return false;
}

// Where that sysfs path does not exist, no interface qualifies, and macAddress falls back to a
// random id.
bool isPhysicalInterface(const QNetworkInterface& entry)
{
    if (!entry.isValid() || (entry.flags() & QNetworkInterface::IsLoopBack))
        return false;
    if (entry.type() == QNetworkInterface::Loopback || entry.type() == QNetworkInterface::Virtual)
        return false;
    // Bridges, veth pairs, tunnels and container links have no device behind them; their
    // addresses change with the set-up and would give the user a new id.
    return QFileInfo::exists(QStringLiteral("/sys/class/net/%1/device").arg(entry.name()));
}

// Wraps at 24 hours: 90,000,000 ms (25 h) gives 01:00:00, so whole days are dropped.
QString timeOfDay(qint64 ms, const QString& format)
{
    const qint64 day = 24LL * 60 * 60 * 1000;
    return QTime(0, 0, 0, 0).addMSecs(int(ms % day)).toString(format);
}

} // namespace

// --- Version and defaults

QString appVersion()
{
    return QStringLiteral(VORLIN_VERSION);
}

// Only the running program's own file has a known version; any other path, including a missing
// one, gives an empty string. Links are resolved before the paths are compared.
QString fileVersionString(const QString& executablePath)
{
    const QFileInfo asked(executablePath);
    const QFileInfo own(QCoreApplication::applicationFilePath());
    if (asked.exists() && asked.canonicalFilePath() == own.canonicalFilePath())
        return appVersion();
    return QString();
}

int defaultThreadNumber()
{
    return 3;
}

// --- Folders and the file manager

bool createAppFolders()
{
    // Both folders are attempted even when the first one fails; the documents folder is named
    // after QCoreApplication::applicationName.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName();
    const bool documentsMade = ensureDir(documents);
    qInfo() << "Create MyDoc:" << documents;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const bool appDataMade = ensureDir(appData);
    qInfo() << "Create AppData:" << appData;
    return documentsMade && appDataMade;
}

bool ensureDir(const QString& path)
{
    if (path.isEmpty())
        return false;
    // mkpath also creates missing parents, and it returns true when the folder already exists.
    return QDir().mkpath(path);
}

// Empties the folder but keeps it: subfolders are emptied recursively and remain as empty folders.
// A missing folder counts as cleared. Links to folders are removed as links and are not followed.
bool clearFolder(const QString& path)
{
    const QDir folder(path);
    if (!folder.exists())
        return true;
    bool allGone = true;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            if (!clearFolder(entry.filePath()))
                allGone = false;
        } else if (!QFile::remove(entry.filePath())) {
            allGone = false;
        }
    }
    return allGone;
}

// The platform service is asked first. If it fails, the folder itself, or the folder holding the
// file, is opened without selecting anything.
bool revealInExplorer(const QString& path)
{
    const QFileInfo info(path);
    const bool isFolder = info.isDir();
    if (MSystemServices::instance().showInFileManager(info.absoluteFilePath(), isFolder))
        return true;
    const QString folder = isFolder ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// --- File names and kinds

QString toSafeFileName(const QString& text)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>]"));
    QString result = text;
    return result.replace(unsafe, QStringLiteral("_"));
}

QString textBeforeFirstDot(const QString& text)
{
    // "clip.final.mp4" gives "clip"; a text without a dot is returned whole.
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

bool isAudioFile(const QString& path)
{
    return hasSuffixIn(path, {"MP3", "AIF", "WMA", "FLAC", "AC3", "WAV", "M4A", "MKA", "CUE", "MP2", "AMR", "OGG",
                              "M4B", "AAC", "M4R", "M4C", "M4P"});
}

bool isVideoFile(const QString& path)
{
    return hasSuffixIn(path, {"MP4", "FLV", "TOD", "AVI", "VOB", "MPG", "MOV", "MPEG", "TS", "TRP", "WMV", "MKV",
                              "F4V", "M4V", "M2TS", "3GP", "ASF", "DPG", "DV"});
}

bool isUrl(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-z]{2,}://"), QRegularExpression::CaseInsensitiveOption);
    return scheme.match(text).hasMatch();
}

// --- Texts

bool isSameText(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Only the first character of each argument counts, and brackets do not nest, so the first closing
// character ends the protected span. Example with "," "(" ")": "a,(b,c),d" gives "a", "(b,c)",
// "d". A trailing empty piece is dropped but inner ones are kept: "a,,b," gives "a", "", "b".
QStringList splitOutsideBrackets(const QString& text, const QString& separator, const QString& opening,
                                 const QString& closing)
{
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    // An empty argument turns off its role; the null QChar is guarded by the isEmpty checks below.
    const QChar sep = separator.isEmpty() ? QChar() : separator.at(0);
    const QChar open = opening.isEmpty() ? QChar() : opening.at(0);
    const QChar close = closing.isEmpty() ? QChar() : closing.at(0);
    QString piece;
    bool inside = false;
    for (const QChar c : text) {
        if (!separator.isEmpty() && c == sep) {
            if (inside) {
                piece += c;
            } else {
                pieces << piece;
                piece.clear();
            }
        } else if (!opening.isEmpty() && c == open) {
            piece += c;
            inside = true;
        } else if (!closing.isEmpty() && c == close) {
            piece += c;
            inside = false;
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

// Pads to the digit count of largest, at most three: with largest 150, 7 becomes "007"; with 42 it
// becomes "07"; below 10 there is no padding.
QString paddedNumber(int value, int largest)
{
    const int width = largest >= 100 ? 3 : (largest >= 10 ? 2 : 0);
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QByteArray joinWithBlanks(const QStringList& items)
{
    return items.join(QLatin1Char(' ')).trimmed().toUtf8();
}

// The caller owns the buffer and frees it with delete[]. The copy includes the terminating zero
// that QByteArray keeps after its data.
char* newUtf8CString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    char* copy = new char[size_t(utf8.size()) + 1];
    std::memcpy(copy, utf8.constData(), size_t(utf8.size()) + 1);
    return copy;
}

// The pattern is compiled on every call. An invalid pattern, fewer than two groups or no match
// gives an empty string.
QString secondCapture(const QString& pattern, const QString& text)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid() || expression.captureCount() < 2)
        return QString();
    const QRegularExpressionMatch match = expression.match(text);
    return match.hasMatch() ? match.captured(2) : QString();
}

// --- XML

namespace {

// XML 1.0's Char production: tab, line feed, carriage return, and U+0020 to U+10FFFF except the
// surrogates, U+FFFE and U+FFFF. No escape can carry any other character.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

// Well-formed surrogate pairs are kept. Every other unit XML 1.0 cannot carry, including a lone
// surrogate, becomes U+FFFD: "a", U+0001, "b" becomes "a", U+FFFD, "b".
QString xmlChars(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else {
            // c.unicode() is a single UTF-16 unit, so only the ranges below U+FFFF can apply here.
            kept += isXmlChar(c.unicode()) && !c.isSurrogate() ? c : QChar(QChar::ReplacementCharacter);
        }
    }
    return kept;
}

QString xmlEscape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Filtering first makes the output storable in XML even when the input holds control
    // characters.
    for (const QChar c : xmlChars(text)) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '\'':
            escaped += QLatin1String("&apos;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString xmlUnescape(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("&apos;"), QLatin1String("'"));
    plain.replace(QLatin1String("&quot;"), QLatin1String("\""));
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"));
    plain.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // &amp; is decoded last so that "&amp;lt;" becomes the text "&lt;" and not "<". Numeric
    // references stay as they are.
    plain.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return plain;
}

QString domAttribute(const QDomElement& element, const QString& name)
{
    // A missing attribute gives a null QString; a present but empty one gives an empty QString.
    return element.hasAttribute(name) ? element.attribute(name) : QString();
}

void readDomAttribute(const QDomElement& element, const QString& name, QString& out)
{
    out = domAttribute(element, name);
}

void readDomIntAttribute(const QDomElement& element, const QString& name, int& out)
{
    // Always overwrites out: a missing or non-numeric attribute gives 0.
    out = domAttribute(element, name).toInt();
}

void readXmlAttribute(QXmlStreamReader& reader, const QString& name, QString& out)
{
    // Appends to out instead of replacing it, and leaves out untouched when the attribute is
    // absent.
    const QStringRef value = reader.attributes().value(name);
    if (!value.isNull())
        out += value.toString();
}

void readXmlIntAttribute(QXmlStreamReader& reader, const QString& name, int& out)
{
    const QStringRef value = reader.attributes().value(name);
    // Unlike the DOM variant, an absent attribute leaves out as it was; a present, non-numeric one
    // sets 0.
    if (!value.isNull())
        out = value.toInt();
}

QString xmlAttributeText(QXmlStreamReader& reader, const QString& name)
{
    return reader.attributes().value(name).toString();
}

void readElementTextIfNamed(QXmlStreamReader& reader, const QString& name, QString& out)
{
    // On a case-insensitive name match, readElementText moves the reader to the element's end, and
    // the text is appended to out.
    if (reader.isStartElement() && reader.name().compare(name, Qt::CaseInsensitive) == 0)
        out += reader.readElementText();
}

// --- Ids and random numbers

int randomInRange(int a, int b)
{
    // The bounds may come in either order, and both are included. The 64-bit arithmetic keeps the
    // INT_MIN..INT_MAX span (2^32) from overflowing. Example: (5, 2) gives 2, 3, 4 or 5.
    const qint64 low = qMin(a, b);
    const qint64 high = qMax(a, b);
    const quint64 span = quint64(high - low + 1);
    return int(low + qint64(QRandomGenerator::global()->generate64() % span));
}

int randomInt(int a, int b)
{
    return a == b ? a : randomInRange(a, b);
}

QString makeUniqueId(bool random)
{
    // The time form has millisecond resolution, so two calls within the same millisecond return
    // the same id.
    if (!random)
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // Id128 is 32 hex digits without braces or dashes; a start from 0 to 20 is drawn, and 10
    // digits are taken, upper-cased.
    const QString digits = QUuid::createUuid().toString(QUuid::Id128);
    return digits.mid(randomInt(0, digits.size() - 12), 10).toUpper();
}

QString newObjectId()
{
    // The counter keeps ids distinct within a run even if two random parts match.
    const int number = ++objectIdCounter;
    return QStringLiteral("id_%1_%2").arg(makeUniqueId(true)).arg(number);
}

QString macAddress()
{
    // The first qualifying interface, in Qt's order, wins. With none, the random fallback differs
    // on every call.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& entry : interfaces) {
        if (isPhysicalInterface(entry) && isUsableHardwareAddress(entry.hardwareAddress()))
            return entry.hardwareAddress();
    }
    return makeUniqueId(true);
}

// --- Time and size texts

QString msToTimeString(int ms, bool withMs)
{
    // The int overloads widen to qint64 and share timeOfDay's 24-hour wrap.
    return msToTimeString(qint64(ms), withMs);
}

QString msToTimeString(qint64 ms, bool withMs)
{
    return timeOfDay(ms, withMs ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

QString msToShortTimeString(int ms, bool shortForm)
{
    return msToShortTimeString(qint64(ms), shortForm);
}

QString msToShortTimeString(qint64 ms, bool shortForm)
{
    // The short form drops the hours: 3,725,000 ms gives "02:05".
    return timeOfDay(ms, shortForm ? QStringLiteral("mm:ss") : QStringLiteral("hh:mm:ss"));
}

// The last field is the leftover frame count, not hundredths of a second. Example: 93,137 frames
// at rate 25 is 3725 s plus 12 frames, giving "01:02:05.12".
QString framesToTimeString(qint64 frames, int rate)
{
    if (rate <= 0)
        return QStringLiteral("00:00:00.00");
    const int seconds = int(frames / rate);
    const int rest = int(frames % rate);
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds % 3600 / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero)
        .arg(rest, 2, 10, zero);
}

// Hours do not wrap: 90,000 s gives "25:00:00".
QString secondsToTimeString(int seconds)
{
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg(seconds % 3600 / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

// Uses 1024-based units with two decimals: 1536 gives "1.50 KB" and 512 gives "512.00 B". A
// negative size gives an empty string.
QString formatFileSize(qint64 bytes)
{
    if (bytes < 0)
        return QString();
    const qint64 kb = 1024;
    const qint64 mb = kb * 1024;
    const qint64 gb = mb * 1024;
    if (bytes < kb)
        return QString::number(double(bytes), 'f', 2) + QObject::tr(" B");
    if (bytes < mb)
        return QString::number(double(bytes) / kb, 'f', 2) + QObject::tr(" KB");
    if (bytes < gb)
        return QString::number(double(bytes) / mb, 'f', 2) + QObject::tr(" MB");
    return QString::number(double(bytes) / gb, 'f', 2) + QObject::tr(" GB");
}

// Divides by 1024 until the value is below 1024 or the unit is TB: 1536 gives "1.50 KB". A
// negative size stays in bytes.
QString formatSizeUnits(qint64 bytes)
{
    static const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    float value = float(bytes);
    size_t unit = 0;
    while (value >= 1024.0f && unit + 1 < std::size(units)) {
        value /= 1024.0f;
        ++unit;
    }
    return QString::number(double(value), 'f', 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

// Kilobits per second times whole seconds, divided by 8. Example: 60,500 ms at 1000 + 128 kbps
// gives 60 × 1128 × 0.125 = 8460. The channel count is not used.
double estimateOutputSize(qint64 durationMs, int videoKbps, int channels, int audioKbps)
{
    Q_UNUSED(channels)
    const qint64 wholeSeconds = durationMs / 1000;
    return (double(videoKbps) + double(audioKbps)) * double(wholeSeconds) * 0.125;
}

// The codec names do not affect the estimate.
double estimateOutputSize(qint64 durationMs, const QString& videoCodec, const QString& audioCodec, int videoKbps,
                          int channels, int audioKbps)
{
    Q_UNUSED(videoCodec)
    Q_UNUSED(audioCodec)
    return estimateOutputSize(durationMs, videoKbps, channels, audioKbps);
}

// Blocks the caller for about ms while still running the event loop, with up to 100 ms of event
// handling per pass. Handlers can therefore run re-entrantly inside the caller.
void processEventsFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

// --- Text files

bool writeTextFile(const QString& text, const QString& path)
{
    return writeBinaryFile(text.toUtf8(), path);
}

// Written beside the target and renamed over it on success, so a failed write (full disk,
// no rights) never leaves a half-written file and keeps the previous one whole.
bool writeBinaryFile(const QByteArray& bytes, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The buffered bytes are flushed here, not by commit: Qt's commit renames a temporary
    // file that a full disk cut short as if its flush had worked.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString readTextFile(const QString& path)
{
    // A missing, unreadable or empty file all give an empty string; Text mode turns CRLF into \n.
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    return stream.readAll();
}

// Appends without clearing lines; a file that cannot be opened leaves lines unchanged.
void readTextLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd())
        lines << stream.readLine();
}

QStringList readTextLines(const QString& path)
{
    QStringList lines;
    readTextLines(path, lines);
    return lines;
}

// --- Widgets, images and style sheets

double uiScale()
{
    // Measured against 100 dpi: a 144 dpi screen gives 1.44 and a 96 dpi one gives 0.96. With no
    // screen the scale is 1.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() / 100.0 : 1.0;
}

int uiScaled(double pixels)
{
    // Truncates toward zero: 10 px at 1.44 gives 14.
    return int(pixels * uiScale());
}

void runMoveDrag(QObject* source, QMimeData* mime)
{
    // The drag is parented to source, and exec runs its own event loop until a drop or a cancel.
    auto* drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->setDragCursor(QPixmap(QStringLiteral(":/images/Skin/images/drag.png")), Qt::MoveAction);
    drag->exec(Qt::MoveAction);
}

// A null widget or an unreadable file returns false and leaves the current sheet in place.
bool loadStyleSheet(QWidget* widget, const QString& path)
{
    if (!widget)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    widget->setStyleSheet(scaledStyleSheet(QString::fromUtf8(file.readAll()), uiScale()));
    return true;
}

QString scaledStyleSheet(const QString& sheet, double scale)
{
    if (qFuzzyCompare(scale, 1.0))
        return sheet;
    // The sheets' boxes, paddings and borders are pixel lengths for a 100 dpi screen; fonts
    // in points grow with the dpi by themselves, so unscaled boxes would clip their text.
    static const QRegularExpression length(QStringLiteral("(?<![\\w.#])(\\d+(?:\\.\\d+)?)px\\b"));
    QString out;
    out.reserve(sheet.size());
    int copied = 0;
    // The lookbehind skips digits glued to a word character, a dot or '#', so names and colour
    // codes are left alone.
    QRegularExpressionMatchIterator it = length.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const double value = match.captured(1).toDouble();
        int scaled = qRound(value * scale);
        // A positive length never collapses to zero: 0.3px at 1.44 rounds to 0 and becomes 1px,
        // while 0px stays 0. Likewise 4px at 1.44 becomes 6px.
        if (value > 0 && scaled < 1)
            scaled = 1;
        // Copies the text between the previous match and this one, so everything except the
        // lengths is kept unchanged.
        out += sheet.midRef(copied, match.capturedStart() - copied);
        out += QString::number(scaled) + QStringLiteral("px");
        copied = match.capturedEnd();
    }
    out += sheet.midRef(copied);
    return out;
}

void centerOnScreen(QWidget* widget)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!widget || !screen)
        return;
    // Only the width and height of the combined desktop are used, measured from 0,0. With several
    // screens, the widget is centred on that combined size.
    const QRect desktop = screen->virtualGeometry();
    const QRect own = widget->geometry();
    widget->move(desktop.width() / 2 - own.width() / 2, desktop.height() / 2 - own.height() / 2);
}

QImage readUprightImage(const QString& path, const QSize& fitInto)
{
    // A media file may become a pipe or a device while the program runs: reading one would
    // hold the thread in open() or read for good.
    if (!nonRegularFileReason(path).isEmpty()) {
        qInfo() << "readUprightImage: not a regular file, not read:" << path;
        return QImage();
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (fitInto.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The reduced size is the stored picture's: a picture stored sideways is turned after it
        // is decoded.
        const bool sideways = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // Example: a 4000x3000 picture tagged to turn 90 degrees shows as 3000x4000. Fitted into
        // 800x800 that is 600x800, so the reader is asked for 800x600 as stored.
        const QSize stored = reader.size();
        const QSize shown = sideways ? stored.transposed() : stored;
        const QSize target = shown.scaled(fitInto, Qt::KeepAspectRatio);
        // Only reduces: a picture already inside fitInto is decoded at full size.
        if (!target.isEmpty() && (shown.width() > fitInto.width() || shown.height() > fitInto.height()))
            reader.setScaledSize(sideways ? target.transposed() : target);
    }
    return reader.read();
}

// The picture is bounded first and turned by angle afterwards, so at 90 degrees the result's width
// is the bounded height. On failure, image is left unchanged.
bool loadImageFit(QImage& image, const QString& path, int maxWidth, int maxHeight, int angle)
{
    const QImage loaded = readUprightImage(path);
    if (loaded.isNull()) {
        qInfo() << "Image load failed:" << path;
        return false;
    }
    if (loaded.width() > maxWidth || loaded.height() > maxHeight)
        image = loaded.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else
        image = loaded;
    if (angle != 0)
        image = image.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
    return true;
}

// width and height receive the file's own size before any scaling. With fit, the picture is scaled
// to the label unless it is smaller in both directions.
bool showImageInLabel(const QPointer<QLabel>& label, const QString& path, int angle, int& width, int& height,
                      bool fit)
{
    if (!label)
        return false;
    QImage image(path);
    if (image.isNull()) {
        qInfo() << "Image load failed:" << path;
        return false;
    }
    width = image.width();
    height = image.height();
    const QSize box = label->size();
    if (fit && !(image.width() < box.width() && image.height() < box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (angle != 0)
        image = image.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
    label->setPixmap(QPixmap::fromImage(image));
    return true;
}

void clearLayout(QLayout* layout, bool deleteWidgets)
{
    if (!layout)
        return;
    // Empties the layout front to back. Widgets are deleted through deleteLater, so they stay
    // valid until control returns to the event loop. A nested layout is emptied first, then
    // deleted as its item.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (deleteWidgets) {
            if (QWidget* widget = item->widget())
                widget->deleteLater();
        }
        if (QLayout* nested = item->layout())
            clearLayout(nested, deleteWidgets);
        delete item;
    }
}

// Recomputes first from second in the ratio a:b, but only when first is at least a and second is
// below b. Example: a=16, b=9, first=20, second=6 gives first=int(6×16/9)=10.
void fitToRatio(int a, int b, int& first, int& second)
{
    if (b != 0 && first >= a && second < b)
        first = int(double(second) * a / b);
}

// --- System

bool shutdownComputer()
{
    return MSystemServices::instance().powerOff();
}
