/*
 * Checks every video and audio entry of a list of loaded profiles against fixed authoring rules
 * and collects one text line per broken rule. check walks each profile's video entries and then
 * its audio entries, and hands each one to a Checker. The Checker's video and audio methods first
 * set the location text that fault puts before every message, then run the item, membership, order
 * and allowed-list checks. That location is state shared by all the private checks, so each entry
 * method must set it before any check runs.
 */
#include "ProfileRules.h"

#include <QRegularExpression>

#include "export/MFormatInfo.h"

namespace ProfileRules {
namespace {

// The only frame-rate lists an entry may use. Matching is on the whole string, so the order, the
// spacing and any trailing ';' must be exactly as written here.
const QStringList kFrameRateLists = {
    "12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps",
    "12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps",
    "12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps;120 fps;240 fps",
    "15 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps",
    "15 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps;120 fps;240 fps",
    "23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps",
    "23.97 fps;24 fps;25 fps;29.97 fps;30 fps;50 fps;59.94 fps;60 fps;120 fps;240 fps",
    "23.97 fps;24 fps;25 fps;29.97 fps;30 fps",
    "15 fps;30 fps",
    "12 fps;15 fps",
    "12 fps;15 fps;23.97 fps",
    "10 fps;12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps",
    "24 fps;30 fps",
    "15 fps;24 fps",
    "24 fps",
    "23.97 fps;24 fps",
    "30 fps",
};

// Allowed sample-rate lists, compared as whole strings. "44100 Hz" and "44100 Hz;" are separate
// entries, so a trailing separator is part of what is allowed.
const QStringList kSampleRateLists = {
    "44100 Hz;48000 Hz",
    "22050 Hz;32000 Hz;44100 Hz;48000 Hz",
    "32000 Hz;44100 Hz;48000 Hz",
    "44100 Hz",
    "44100 Hz;",
    "8000 Hz;22050 Hz",
    "8000 Hz;",
};

// Entries whose middle quality is not their default bit rate by the sites' own figures.
bool middleMayDiffer(const MFormatInfo& profile, const VideoEncParam& entry)
{
    // For youtube only the 640*480 entry is exempt. For 1003 and 1001 only the profile's default
    // entry is exempt, and it is found by address, not by value.
    if (profile.id == QLatin1String("youtube"))
        return entry.resolution == QLatin1String("640*480");
    return (profile.id == QLatin1String("1003") || profile.id == QLatin1String("1001"))
        && &entry == profile.videoList->current;
}

class Checker {
public:
    // One line per broken rule, each starting with the entry's location; a single entry may add
    // several lines.
    QStringList faults;

    void video(const MFormatInfo& profile, const VideoEncParam& e, int index)
    {
        m_where = QStringLiteral("%1 video entry %2 (%3)").arg(profile.id).arg(index).arg(e.resolution);
        // Bit rates take whole numbers only, so "1.5 kbps" would be reported as malformed.
        items(e.bitrateList, QStringLiteral("kbps"), false);
        // The default and all three quality levels must be exact item strings of the list, unit
        // included.
        for (const QString* value : {&e.defVideoBitrate, &e.lw, &e.mi, &e.hi})
            isItem(*value, e.bitrateList);
        ordered(e.lw, e.mi, e.hi);
        // MI must equal the default as text, not merely as a number.
        if (e.mi != e.defVideoBitrate && !middleMayDiffer(profile, e))
            fault(QStringLiteral("MI %1 is not the default %2").arg(e.mi, e.defVideoBitrate));
        // Frame rates allow decimals, so "23.97 fps" matches and yields 23.97.
        items(e.frameRateList, QStringLiteral("fps"), true);
        isItem(e.defFrameRate, e.frameRateList);
        if (!kFrameRateLists.contains(e.frameRateList))
            fault(QStringLiteral("unknown frame-rate list ") + e.frameRateList);
    }

    void audio(const MFormatInfo& profile, const AudioEncParam& a, int index)
    {
        m_where = QStringLiteral("%1 audio entry %2 (%3 ch)").arg(profile.id).arg(index).arg(a.channel);
        items(a.bitrateList, QStringLiteral("kbps"), false);
        isItem(a.defAudioBitrate, a.bitrateList);
        items(a.sampleRateList, QStringLiteral("Hz"), false);
        isItem(a.defSampleRate, a.sampleRateList);
        if (!kSampleRateLists.contains(a.sampleRateList))
            fault(QStringLiteral("unknown sample-rate list ") + a.sampleRateList);
        // Only profile 1200 carries audio quality levels. Every other profile must leave all three
        // empty, and any non-empty level gives one fault for the entry.
        if (profile.id == QLatin1String("1200")) {
            for (const QString* value : {&a.lw, &a.mi, &a.hi})
                isItem(*value, a.bitrateList);
            ordered(a.lw, a.mi, a.hi);
            if (a.mi != a.defAudioBitrate)
                fault(QStringLiteral("MI %1 is not the default %2").arg(a.mi, a.defAudioBitrate));
        } else if (!a.lw.isEmpty() || !a.mi.isEmpty() || !a.hi.isEmpty()) {
            fault(QStringLiteral("audio LW/MI/HI are not empty"));
        }
    }

private:
    void fault(const QString& message) { faults << m_where + QStringLiteral(": ") + message; }

    // The numbers of a ";" list of "<number> <unit>" items, checked to ascend strictly.
    QList<double> items(const QString& list, const QString& unit, bool decimals)
    {
        // For frame rates the pattern becomes ^(\d+(\.\d+)?) fps$, and for bit rates ^(\d+) kbps$.
        // Either way exactly one space separates the number and the unit, and no other text is
        // allowed.
        const QRegularExpression item(
            QStringLiteral("^(\\d+%1) %2$").arg(decimals ? QStringLiteral("(\\.\\d+)?") : QString(), unit));
        QList<double> numbers;
        // Empty pieces are skipped, so the trailing ';' in "44100 Hz;" is not reported as a
        // malformed item.
        for (const QString& text : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = item.match(text);
            if (!m.hasMatch()) {
                fault(QStringLiteral("malformed item \"%1\" in \"%2\"").arg(text, list));
                continue;
            }
            const double number = m.captured(1).toDouble();
            // Each number is compared with the previous well-formed one, even if that one already
            // broke the order. For example, "512 kbps;384 kbps;768 kbps;" gives one fault at 384,
            // and then 768 passes against 384.
            if (!numbers.isEmpty() && number <= numbers.last())
                fault(QStringLiteral("\"%1\" does not ascend").arg(list));
            numbers << number;
        }
        // This is also reached when every item was malformed, so such a list gets both kinds of
        // fault.
        if (numbers.isEmpty())
            fault(QStringLiteral("empty list"));
        return numbers;
    }

    void isItem(const QString& value, const QString& list)
    {
        // Membership is by exact item text, so "30 fps" does not match "30.0 fps". An empty value
        // is never an item, because empty pieces are dropped.
        if (!list.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(value))
            fault(QStringLiteral("\"%1\" is not an item of \"%2\"").arg(value, list));
    }

    void ordered(const QString& lw, const QString& mi, const QString& hi)
    {
        // Only the number before the first space is compared; "768 kbps" gives 768. Text that
        // toInt cannot read counts as 0, so an empty level passes as the lowest.
        const int low = lw.section(QLatin1Char(' '), 0, 0).toInt();
        const int middle = mi.section(QLatin1Char(' '), 0, 0).toInt();
        const int high = hi.section(QLatin1Char(' '), 0, 0).toInt();
        if (!(low <= middle && middle <= high))
            fault(QStringLiteral("LW %1, MI %2, HI %3 do not ascend").arg(lw, mi, hi));
    }

    QString m_where;
};

} // namespace

QStringList check(const QList<MFormatInfo*>& profiles)
{
    Checker checker;
    for (const MFormatInfo* profile : profiles) {
        // Entries are numbered from 0 in list order, and that number is what the fault messages
        // show.
        for (int i = 0; i < profile->videoList->entries.size(); ++i)
            checker.video(*profile, *profile->videoList->entries.at(i), i);
        for (int i = 0; i < profile->audioList->entries.size(); ++i)
            checker.audio(*profile, *profile->audioList->entries.at(i), i);
    }
    return checker.faults;
}

} // namespace ProfileRules
