/*
 * Reads the profile table line by line into ProfileFile records: readProfileTable skips blank and
 * comment lines, tokenize splits each remaining line, and TableReader::statement dispatches on its
 * first word. Named sizes, rate lists and ladders are stored in maps that later run and set
 * statements look up, so each must be defined before use, and a later definition under the same
 * name replaces the earlier one. The reader also tracks the current file, the current profile and
 * the current video or audio side, and run and set add to or change entries on that side. Reading
 * stops at the first failing line.
 */
#include "ProfileTable.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTextStream>

// The table, one statement a line ("#" starts a comment line; a "double-quoted" token keeps
// its blanks):
//   file NAME                              following profiles go into NAME
//   sizes NAME SIZE...                     a named run of frame sizes (used in runs)
//   framerates NAME DEFAULT "LIST"         a frame-rate list text and the default it offers
//   samplerates NAME DEFAULT "LIST"        the same for sample rates
//   ladder NAME RATE... / LW MI HI         video bit rates (kbps); the default is MI
//   audioladder NAME RATE... / DEFAULT     audio bit rates (kbps)
//   sizeladder NAME SIZE...                the ladder of video entries of these sizes
//   profile ID "NAME" ENABLED ICON FORMAT "FOURCC" "DESCRIPTION"
//   video "CODE" RESOLUTION | audio "CODE" CHANNELS     opens the profile's side
//   run "CODE" SIZE-OR-CHANNEL... [KEY=VALUE...]        one entry per size or channel count
//   set "CODE" SIZE-OR-CHANNEL KEY=VALUE...             changes the first entry that matches
// Keys: ladder, fps (video) or rates (audio) name lists; br, lw, mi, hi, fr (frame rate) and
// sr (sample rate) set single values, written without their unit.

namespace {

// list holds one "RATE kbps;" per rate, with a trailing semicolon, and lw, mi and hi already carry
// their unit.
struct VideoLadder {
    QString list;
    QString lw, mi, hi;
};

// bitrate is the ladder's default, already with its unit.
struct AudioLadder {
    QString list;
    QString bitrate;
};

// text is the list exactly as written in quotes; defaultValue has no unit, and the caller appends
// " fps" or " Hz".
struct RateList {
    QString text;
    QString defaultValue;
};

// "4000" becomes "4000 kbps"; the number is not checked.
QString kbps(const QString& number)
{
    return number + QStringLiteral(" kbps");
}

class TableReader {
public:
    explicit TableReader(QVector<ProfileFile>& files)
        : m_files(files)
    {
    }

    // Precondition: tokens is not empty. readProfileTable skips blank lines, and any other line
    // yields at least one token, even if that token is an empty "".
    bool statement(const QStringList& tokens, QString* error);

private:
    // Stores the message and returns false, so callers can fail with a single return statement.
    bool fail(QString* error, const QString& message)
    {
        *error = message;
        return false;
    }
    bool ladder(const QStringList& tokens, QString* error);
    bool audioLadder(const QStringList& tokens, QString* error);
    bool profile(const QStringList& tokens, QString* error);
    bool side(const QStringList& tokens, QString* error);
    bool run(const QStringList& tokens, QString* error);
    bool set(const QStringList& tokens, QString* error);
    bool applyVideo(VideoEntry& entry, const QMap<QString, QString>& options, QString* error);
    bool applyAudio(AudioEntry& entry, const QMap<QString, QString>& options, QString* error);
    static void splitOptions(const QStringList& tokens, QStringList& items, QMap<QString, QString>& options);

    QVector<ProfileFile>& m_files;
    // Size-list name to its sizes. A run item that is not a name here is used as a literal size or
    // channel count.
    QMap<QString, QStringList> m_sizes;
    QMap<QString, RateList> m_frameRates;
    QMap<QString, RateList> m_sampleRates;
    QMap<QString, VideoLadder> m_videoLadders;
    QMap<QString, AudioLadder> m_audioLadders;
    // Resolution to the name of its video ladder, filled by sizeladder; a later sizeladder naming
    // the same size wins.
    QMap<QString, QString> m_ladderOfSize;
    ProfileRecord* m_profile = nullptr; // the last profile read; reset when the file changes
    // Selects the list that run and set fill. It is None after file or profile, so each profile
    // needs its own video or audio line before any run. It is only set in side, which requires
    // m_profile, so m_side other than None implies m_profile is set.
    enum class Side { None, Video, Audio } m_side = Side::None;
};

bool TableReader::statement(const QStringList& tokens, QString* error)
{
    const QString& word = tokens.first();
    if (word == QLatin1String("file")) {
        if (tokens.size() != 2)
            return fail(error, QStringLiteral("file needs a name"));
        // A new output file; clearing m_profile makes video, audio, run and set fail until the
        // next profile line.
        m_files.append(ProfileFile{tokens.at(1), {}});
        m_profile = nullptr;
        m_side = Side::None;
        return true;
    }
    if (word == QLatin1String("sizes")) {
        if (tokens.size() < 3)
            return fail(error, QStringLiteral("sizes needs a name and sizes"));
        m_sizes.insert(tokens.at(1), tokens.mid(2));
        return true;
    }
    if (word == QLatin1String("framerates") || word == QLatin1String("samplerates")) {
        if (tokens.size() != 4)
            return fail(error, word + QStringLiteral(" needs a name, a default and a list"));
        auto& lists = word == QLatin1String("framerates") ? m_frameRates : m_sampleRates;
        // The default comes before the list in the table, so tokens 3 and 2 map to text and
        // defaultValue in that order.
        lists.insert(tokens.at(1), RateList{tokens.at(3), tokens.at(2)});
        return true;
    }
    if (word == QLatin1String("ladder"))
        return ladder(tokens, error);
    if (word == QLatin1String("audioladder"))
        return audioLadder(tokens, error);
    if (word == QLatin1String("sizeladder")) {
        // The ladder must already be defined; sizes are not checked against any sizes list.
        if (tokens.size() < 3 || !m_videoLadders.contains(tokens.at(1)))
            return fail(error, QStringLiteral("sizeladder needs a known ladder and sizes"));
        for (const QString& size : tokens.mid(2))
            m_ladderOfSize.insert(size, tokens.at(1));
        return true;
    }
    if (word == QLatin1String("profile"))
        return profile(tokens, error);
    if (word == QLatin1String("video") || word == QLatin1String("audio"))
        return side(tokens, error);
    if (word == QLatin1String("run"))
        return run(tokens, error);
    if (word == QLatin1String("set"))
        return set(tokens, error);
    return fail(error, QStringLiteral("unknown statement ") + word);
}

bool TableReader::ladder(const QStringList& tokens, QString* error)
{
    // The first "/" must come at index 3 or later, leaving at least one rate, with exactly three
    // tokens after it. "ladder hd 2000 4000 / 2000 3000 4000" has 8 tokens, slash 4, 8-4=4, and
    // list "2000 kbps;4000 kbps;".
    const int slash = tokens.indexOf(QStringLiteral("/"));
    if (tokens.size() < 3 || slash < 3 || tokens.size() - slash != 4)
        return fail(error, QStringLiteral("ladder needs a name, rates, \"/\" and LW MI HI"));
    VideoLadder ladder;
    for (const QString& rate : tokens.mid(2, slash - 2))
        ladder.list += kbps(rate) + QLatin1Char(';');
    ladder.lw = kbps(tokens.at(slash + 1));
    ladder.mi = kbps(tokens.at(slash + 2));
    ladder.hi = kbps(tokens.at(slash + 3));
    m_videoLadders.insert(tokens.at(1), ladder);
    return true;
}

bool TableReader::audioLadder(const QStringList& tokens, QString* error)
{
    const int slash = tokens.indexOf(QStringLiteral("/"));
    // Exactly one token follows the slash: "audioladder aac 96 128 / 128" has 6 tokens, slash 4,
    // 6-4=2.
    if (tokens.size() < 3 || slash < 3 || tokens.size() - slash != 2)
        return fail(error, QStringLiteral("audioladder needs a name, rates, \"/\" and the default"));
    AudioLadder ladder;
    for (const QString& rate : tokens.mid(2, slash - 2))
        ladder.list += kbps(rate) + QLatin1Char(';');
    ladder.bitrate = kbps(tokens.at(slash + 1));
    m_audioLadders.insert(tokens.at(1), ladder);
    return true;
}

bool TableReader::profile(const QStringList& tokens, QString* error)
{
    if (m_files.isEmpty())
        return fail(error, QStringLiteral("profile before the first file"));
    // The word plus seven fields; a quoted field counts as one token however many blanks it holds.
    if (tokens.size() != 8)
        return fail(error, QStringLiteral("profile needs ID NAME ENABLED ICON FORMAT FOURCC DESCRIPTION"));
    ProfileRecord record;
    record.id = tokens.at(1);
    record.name = tokens.at(2);
    record.enabled = tokens.at(3);
    record.icon = tokens.at(4);
    record.format = tokens.at(5);
    record.fourCC = tokens.at(6);
    record.description = tokens.at(7);
    m_files.last().profiles.append(record);
    // The record just appended is where the following video, audio, run and set statements write.
    m_profile = &m_files.last().profiles.last();
    m_side = Side::None;
    return true;
}

bool TableReader::side(const QStringList& tokens, QString* error)
{
    if (!m_profile)
        return fail(error, tokens.first() + QStringLiteral(" outside a profile"));
    if (tokens.size() != 3)
        return fail(error,
            tokens.first() + QStringLiteral(" needs a default code and a default ")
                + (tokens.first() == QLatin1String("video") ? QStringLiteral("resolution")
                                                            : QStringLiteral("channel count")));
    // A second video or audio line in the same profile overwrites that side's defaults and makes
    // it current again; entries already added stay.
    if (tokens.first() == QLatin1String("video")) {
        m_profile->hasVideo = true;
        m_profile->defVideoCode = tokens.at(1);
        m_profile->defResolution = tokens.at(2);
        m_side = Side::Video;
    } else {
        m_profile->hasAudio = true;
        m_profile->defAudioCode = tokens.at(1);
        m_profile->defChannel = tokens.at(2);
        m_side = Side::Audio;
    }
    return true;
}

// A token with "=" after at least one character is an option, split at its first "="; anything
// else, including "=x", is an item. A repeated key keeps its last value.
void TableReader::splitOptions(const QStringList& tokens, QStringList& items, QMap<QString, QString>& options)
{
    for (const QString& token : tokens) {
        const int equals = token.indexOf(QLatin1Char('='));
        if (equals > 0)
            options.insert(token.left(equals), token.mid(equals + 1));
        else
            items << token;
    }
}

bool TableReader::applyVideo(VideoEntry& entry, const QMap<QString, QString>& options, QString* error)
{
    for (auto it = options.constBegin(); it != options.constEnd(); ++it) {
        // Keys are checked before anything is assigned, so an unknown key leaves the entry
        // untouched.
        static const QStringList known = {"ladder", "fps", "br", "lw", "mi", "hi", "fr"};
        if (!known.contains(it.key()))
            return fail(error, QStringLiteral("unknown video key ") + it.key());
    }
    // An explicit ladder= wins; otherwise the ladder comes from sizeladder for this resolution,
    // and if none was given the lookup below fails.
    const QString ladderName = options.value(QStringLiteral("ladder"), m_ladderOfSize.value(entry.resolution));
    // A new run entry has an empty list, so it always gets a ladder. A set without ladder= keeps
    // the entry's current ladder. The default bit rate is the ladder's MI.
    if (options.contains(QStringLiteral("ladder")) || entry.bitrateList.isEmpty()) {
        if (!m_videoLadders.contains(ladderName))
            return fail(error, QStringLiteral("no bit-rate ladder for ") + entry.resolution);
        const VideoLadder& ladder = m_videoLadders.value(ladderName);
        entry.bitrateList = ladder.list;
        entry.lw = ladder.lw;
        entry.mi = ladder.mi;
        entry.hi = ladder.hi;
        entry.bitrate = ladder.mi;
    }
    if (options.contains(QStringLiteral("fps"))) {
        const QString name = options.value(QStringLiteral("fps"));
        if (!m_frameRates.contains(name))
            return fail(error, QStringLiteral("unknown frame-rate list ") + name);
        entry.frameRateList = m_frameRates.value(name).text;
        entry.frameRate = m_frameRates.value(name).defaultValue + QStringLiteral(" fps");
    }
    // New entries start without a frame-rate list, so every video run needs fps=; a set on an
    // existing entry already has one.
    if (entry.frameRateList.isEmpty())
        return fail(error, QStringLiteral("a video entry needs fps="));
    // Single values are applied after the ladder, so br=, lw=, mi= and hi= override it whatever
    // their order on the line. With "br=2500" the bitrate becomes "2500 kbps" while mi stays the
    // ladder's.
    if (options.contains(QStringLiteral("br")))
        entry.bitrate = kbps(options.value(QStringLiteral("br")));
    if (options.contains(QStringLiteral("lw")))
        entry.lw = kbps(options.value(QStringLiteral("lw")));
    if (options.contains(QStringLiteral("mi")))
        entry.mi = kbps(options.value(QStringLiteral("mi")));
    if (options.contains(QStringLiteral("hi")))
        entry.hi = kbps(options.value(QStringLiteral("hi")));
    if (options.contains(QStringLiteral("fr")))
        entry.frameRate = options.value(QStringLiteral("fr")) + QStringLiteral(" fps");
    return true;
}

bool TableReader::applyAudio(AudioEntry& entry, const QMap<QString, QString>& options, QString* error)
{
    for (auto it = options.constBegin(); it != options.constEnd(); ++it) {
        static const QStringList known = {"ladder", "rates", "br", "lw", "mi", "hi", "sr"};
        if (!known.contains(it.key()))
            return fail(error, QStringLiteral("unknown audio key ") + it.key());
    }
    // Audio has no size-based ladder, and ladders never set lw, mi or hi; those come only from
    // options.
    if (options.contains(QStringLiteral("ladder"))) {
        const QString name = options.value(QStringLiteral("ladder"));
        if (!m_audioLadders.contains(name))
            return fail(error, QStringLiteral("unknown audio ladder ") + name);
        entry.bitrateList = m_audioLadders.value(name).list;
        entry.bitrate = m_audioLadders.value(name).bitrate;
    }
    if (options.contains(QStringLiteral("rates"))) {
        const QString name = options.value(QStringLiteral("rates"));
        if (!m_sampleRates.contains(name))
            return fail(error, QStringLiteral("unknown sample-rate list ") + name);
        entry.sampleRateList = m_sampleRates.value(name).text;
        entry.sampleRate = m_sampleRates.value(name).defaultValue + QStringLiteral(" Hz");
    }
    // The check runs after ladder= and rates= are applied, so a set on a complete entry passes
    // without them.
    if (entry.bitrateList.isEmpty() || entry.sampleRateList.isEmpty())
        return fail(error, QStringLiteral("an audio entry needs ladder= and rates="));
    if (options.contains(QStringLiteral("br")))
        entry.bitrate = kbps(options.value(QStringLiteral("br")));
    if (options.contains(QStringLiteral("lw")))
        entry.lw = kbps(options.value(QStringLiteral("lw")));
    if (options.contains(QStringLiteral("mi")))
        entry.mi = kbps(options.value(QStringLiteral("mi")));
    if (options.contains(QStringLiteral("hi")))
        entry.hi = kbps(options.value(QStringLiteral("hi")));
    if (options.contains(QStringLiteral("sr")))
        entry.sampleRate = options.value(QStringLiteral("sr")) + QStringLiteral(" Hz");
    return true;
}

bool TableReader::run(const QStringList& tokens, QString* error)
{
    // Needs a video or audio line in the current profile.
    if (m_side == Side::None)
        return fail(error, QStringLiteral("run outside a video or audio side"));
    // The word, the code and at least one more token.
    if (tokens.size() < 3)
        return fail(error, QStringLiteral("run needs a code and sizes or channel counts"));
    QStringList items;
    QMap<QString, QString> options;
    splitOptions(tokens.mid(2), items, options);
    QStringList expanded;
    for (const QString& item : items)
        expanded << m_sizes.value(item, QStringList{item});
    // Empty when every token after the code was an option.
    if (expanded.isEmpty())
        return fail(error, QStringLiteral("run needs sizes or channel counts"));
    // Every entry of the run shares the code and the options. With "sizes hd 1280x720 1920x1080",
    // the line "run H264 hd fps=std" adds two entries.
    for (const QString& item : expanded) {
        if (m_side == Side::Video) {
            VideoEntry entry;
            entry.code = tokens.at(1);
            entry.resolution = item;
            if (!applyVideo(entry, options, error))
                return false;
            m_profile->video.append(entry);
        } else {
            AudioEntry entry;
            entry.code = tokens.at(1);
            entry.channel = item;
            if (!applyAudio(entry, options, error))
                return false;
            m_profile->audio.append(entry);
        }
    }
    return true;
}

bool TableReader::set(const QStringList& tokens, QString* error)
{
    // Needs a video or audio line in the current profile.
    if (m_side == Side::None)
        return fail(error, QStringLiteral("set outside a video or audio side"));
    QStringList items;
    QMap<QString, QString> options;
    splitOptions(tokens.mid(2), items, options);
    // Exactly one item and at least one option after the code. The item is compared literally, so
    // a sizes name is not expanded here.
    if (tokens.size() < 4 || items.size() != 1 || options.isEmpty())
        return fail(error, QStringLiteral("set needs a code, one size or channel count and values"));
    if (m_side == Side::Video) {
        // Only the first entry with the same code and resolution changes; matching is exact and
        // case-sensitive.
        for (VideoEntry& entry : m_profile->video) {
            if (entry.code == tokens.at(1) && entry.resolution == items.first())
                return applyVideo(entry, options, error);
        }
    } else {
        for (AudioEntry& entry : m_profile->audio) {
            if (entry.code == tokens.at(1) && entry.channel == items.first())
                return applyAudio(entry, options, error);
        }
    }
    return fail(error, QStringLiteral("set matches no entry"));
}

// Blank-separated tokens; "double quotes" keep blanks and may hold an empty token.
bool tokenize(const QString& line, QStringList& tokens)
{
    // A quote toggles quoting wherever it appears, so a"b c"d is the single token "ab cd". Setting
    // inToken on a quote lets "" produce an empty token. isSpace also treats tabs as separators.
    QString token;
    bool quoted = false;
    bool inToken = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inToken = true;
        } else if (c.isSpace() && !quoted) {
            if (inToken)
                tokens << token;
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (inToken)
        tokens << token;
    // False while a quote is still open; the partial tokens are then discarded by the caller.
    return !quoted;
}

} // namespace

// files is appended to, not cleared, so statements land after anything the caller already put
// there.
bool readProfileTable(const QString& path, QVector<ProfileFile>& files, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    TableReader reader(files);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    int lineNumber = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        ++lineNumber;
        // Only a "#" as the first non-blank character starts a comment; a "#" later in the line is
        // part of a token.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        QStringList tokens;
        // tokenize has no message of its own, so this text stays when it fails; statement is then
        // skipped and cannot overwrite the message.
        QString message = QStringLiteral("unclosed quote");
        if (!tokenize(line, tokens) || !reader.statement(tokens, &message)) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(message);
            return false;
        }
    }
    return true;
}
