#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

class QDomElement;
class QLabel;
class QLayout;
class QMimeData;
class QObject;
class QWidget;
class QXmlStreamReader;

// Free helpers used throughout the program. None keeps state except newObjectId's counter;
// all may be called from any thread unless noted. Functions that touch the file system
// return false when they fail.

// --- Version and defaults

/// The program's version, compiled in by the build ("8.0.1.6").
QString appVersion();
/// The version of an executable: the program's own version for the program's own file,
/// otherwise empty (Linux executables carry no version resource).
QString fileVersionString(const QString& executablePath);
/// Thread count used when the stored one is below 1.
int defaultThreadNumber();

// --- Folders and the file manager

/// Creates <documents>/<application name> and the app data folder (with parents) and logs
/// both paths. Call after the application name is set. False when either is missing after.
bool createAppFolders();
/// Creates the folder with its parents when missing; true when it exists afterwards.
bool ensureDir(const QString& path);
/// Deletes every file and link below the folder and keeps the folders themselves. Links are
/// removed, never followed. True when everything went (a missing folder gives true).
bool clearFolder(const QString& path);
/// Shows a folder, or a file's folder with the file selected, in the desktop's file manager;
/// falls back to opening the folder. False when neither could be asked.
bool revealInExplorer(const QString& path);

// --- File names and kinds

/// Replaces \ / : * ? " < > by "_"; everything else stays.
QString toSafeFileName(const QString& text);
/// The text before the first "."; the whole text when there is none.
QString textBeforeFirstDot(const QString& text);
/// By suffix only, letter case ignored; no file access.
bool isAudioFile(const QString& path);
bool isVideoFile(const QString& path);
/// True when the text begins with two or more letters and "://".
bool isUrl(const QString& text);

// --- Texts

/// Both texts trimmed, then compared ignoring letter case.
bool isSameText(const QString& a, const QString& b);
/// Splits at `separator` except between `opening` and `closing` (one character each; no
/// nesting). Pieces between separators are kept even when empty; an empty last piece is not.
QStringList splitOutsideBrackets(const QString& text, const QString& separator, const QString& opening,
                                 const QString& closing);
/// `value` padded with zeros to the digit count of `largest` (none below 10, 2 below 100, else 3).
QString paddedNumber(int value, int largest);
/// UTF-8 of the items joined by blanks, trimmed at both ends.
QByteArray joinWithBlanks(const QStringList& items);
/// A new NUL-terminated UTF-8 copy; the caller frees it with delete[].
char* newUtf8CString(const QString& text);
/// The second capture group of `pattern` in `text`, or empty when it does not match or has
/// no second group.
QString secondCapture(const QString& pattern, const QString& text);

// --- XML

/// The text with every character that XML 1.0 does not allow (control characters other than
/// tab and line ends, U+FFFE, U+FFFF, unpaired surrogates) replaced by U+FFFD, so a document
/// holding it parses again.
QString xmlChars(const QString& text);
/// xmlChars of the text with & < > ' " escaped as entities.
QString xmlEscape(const QString& text);
/// Inverse of xmlEscape ("&amp;" last, so "&amp;lt;" gives "&lt;").
QString xmlUnescape(const QString& text);
/// The attribute's value, or empty when absent.
QString domAttribute(const QDomElement& element, const QString& name);
/// Assigns domAttribute: an absent attribute empties `out`.
void readDomAttribute(const QDomElement& element, const QString& name, QString& out);
/// Assigns the attribute as an int: absent or not a number gives 0.
void readDomIntAttribute(const QDomElement& element, const QString& name, int& out);
/// APPENDS the attribute's value to `out` when the current element has it; else no change.
void readXmlAttribute(QXmlStreamReader& reader, const QString& name, QString& out);
/// Assigns the attribute as an int (0 when not a number) when present; else no change.
void readXmlIntAttribute(QXmlStreamReader& reader, const QString& name, int& out);
QString xmlAttributeText(QXmlStreamReader& reader, const QString& name);
/// Appends readElementText() when the current token starts an element named `name` (any case).
void readElementTextIfNamed(QXmlStreamReader& reader, const QString& name, QString& out);

// --- Ids and random numbers

/// A random number from the smaller to the larger bound, both included.
int randomInRange(int a, int b);
/// `a` when both bounds are equal, otherwise randomInRange.
int randomInt(int a, int b);
/// true: 10 upper-case hexadecimal digits from a new UUID; false: local time "yyyyMMddhhmmsszzz".
QString makeUniqueId(bool random);
/// "id_<makeUniqueId(true)>_<n>", n counting from 1 in this process.
QString newObjectId();
/// The hardware address of the first physical network interface (loopback, virtual and
/// all-zero addresses are skipped), or makeUniqueId(true) when there is none.
QString macAddress();

// --- Time and size texts

/// Midnight + ms as "hh:mm:ss.zzz" or "hh:mm:ss" (wraps at 24 hours).
QString msToTimeString(int ms, bool withMs);
/// 64-bit form for callers that hold positions as qint64; same result for every int value.
QString msToTimeString(qint64 ms, bool withMs);
/// Midnight + ms as "mm:ss" (short, hours dropped) or "hh:mm:ss".
QString msToShortTimeString(int ms, bool shortForm);
QString msToShortTimeString(qint64 ms, bool shortForm);
/// "hh:mm:ss.ff" with ff the frames past the whole second; "00:00:00.00" when rate <= 0.
QString framesToTimeString(qint64 frames, int rate);
/// "hh:mm:ss".
QString secondsToTimeString(int seconds);
/// "<n> B|KB|MB|GB" with two decimals in powers of 1024; empty for a negative count.
QString formatFileSize(qint64 bytes);
/// "<n> bytes|KB|MB|GB|TB" with two decimals.
QString formatSizeUnits(qint64 bytes);
/// Expected output size in kilobytes: (videoKbps + audioKbps) × whole seconds / 8. The audio
/// rate is already the stream's total over all its channels, as the encoder takes it, so the
/// channel count does not multiply it.
double estimateOutputSize(qint64 durationMs, int videoKbps, int channels, int audioKbps);
/// The export pages' form; the codec names do not change the estimate.
double estimateOutputSize(qint64 durationMs, const QString& videoCodec, const QString& audioCodec, int videoKbps,
                          int channels, int audioKbps);
/// Handles pending events until `ms` milliseconds have passed.
void processEventsFor(int ms);

// --- Text files (UTF-8 without byte-order mark)

/// Replaces the file with the text. False when the file cannot be written.
bool writeTextFile(const QString& text, const QString& path);
/// Replaces the file with the bytes. False when the file cannot be written.
bool writeBinaryFile(const QByteArray& bytes, const QString& path);
/// The whole file, line ends as "\n"; empty for an empty path or an unreadable file.
/// A byte-order mark selects UTF-16 or UTF-32.
QString readTextFile(const QString& path);
/// APPENDS each line (without its line end) to `lines`; an unreadable file adds nothing.
void readTextLines(const QString& path, QStringList& lines);
/// The lines of the file as a list; empty when it cannot be read.
QStringList readTextLines(const QString& path);

// --- Widgets, images and style sheets (GUI thread)

/// Logical vertical dpi / 100: the factor applied to every fixed pixel size of the widgets.
double uiScale();
/// A fixed pixel size of the widgets at the screen's scale.
int uiScaled(double pixels);
/// Runs a move drag of `mime` from `source` with the program's drag cursor; returns when the
/// drag is over. The drag takes `mime`, and Qt deletes the drag afterwards.
void runMoveDrag(QObject* source, QMimeData* mime);
/// Sets the file's text, its pixel lengths scaled by uiScale(), as the widget's style sheet.
/// False when the file cannot be read.
bool loadStyleSheet(QWidget* widget, const QString& path);
/// The style sheet with every length in "px" multiplied by `scale` and rounded, a length
/// above 0 staying at least 1px; unchanged at a scale of 1.
QString scaledStyleSheet(const QString& sheet, double scale);
/// Moves the widget to the middle of the whole desktop area.
void centerOnScreen(QWidget* widget);
/// Reads a picture turned upright by its EXIF orientation, as the engine shows it. With a
/// valid `fitInto`, a format that decodes at a reduced size (JPEG) decodes only enough pixels
/// for the picture fitted into it (aspect kept); the result may still be larger than that box.
/// Null when it cannot be read.
QImage readUprightImage(const QString& path, const QSize& fitInto = QSize());
/// Loads a picture upright, shrinks it into maxWidth × maxHeight (aspect kept) when larger,
/// and rotates it by `angle` degrees. False (and `image` untouched) when it cannot be read.
bool loadImageFit(QImage& image, const QString& path, int maxWidth, int maxHeight, int angle);
/// Loads a picture into the label (fitted into the label when `fit`, rotated by `angle`);
/// reports its own size. False when the label is gone or the picture cannot be read.
bool showImageInLabel(const QPointer<QLabel>& label, const QString& path, int angle, int& width, int& height,
                      bool fit);
/// Empties the layout and its nested layouts; with deleteWidgets their widgets go too.
void clearLayout(QLayout* layout, bool deleteWidgets);
/// When first >= a and second < b: first = second × a / b.
void fitToRatio(int a, int b, int& first, int& second);

// --- System

/// Powers the computer off (forced, without asking the user). False when it was refused.
bool shutdownComputer();
