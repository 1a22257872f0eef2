/*
 * Checks a record just filled from an XML element against a table of ranges, one row per
 * attribute, and writes each listed field again from the element's own text. apply first vets the
 * item kind, then walks the table in order: corrected decides each value and the row's setter
 * stores it in the record. Any corrected value makes the verdict Changed. A last check skips items
 * whose end lies before their start. The table is built once, on first use.
 */
#include "project/ItemDataRanges.h"

#include <QDomElement>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "project/MItemData.h"

namespace {

using Setter = std::function<void(MItemData&, double)>;

// One number of the element: its range, the value an absent or unreadable attribute takes,
// and whether values from 0 down to the low end other than the low end itself mean "unset"
// (a crop or overlay size of 0 is no size: -1 says so).
struct NumberRange {
    // Attribute name as written in the element.
    const char* name;
    double low;
    double high;
    double fallback;
    Setter set;
    // With this set, a read value of 0 becomes low (-1) even though 0 is inside the range.
    bool nonPositiveIsUnset = false;
    // Keeps the fraction of the read value; every other row truncates toward zero.
    bool fractional = false;
};

constexpr double kMaxMs = double(ItemDataRanges::kMaxMilliseconds);
// Larger than any picture the readers accept along one side.
constexpr double kMaxPixels = 16384;

// The setter casts the already truncated and clamped double to the field's own type.
template <typename Field>
NumberRange row(const char* name, double low, double high, double fallback, Field MItemData::*field,
                bool nonPositiveIsUnset = false)
{
    return NumberRange{name,
                       low,
                       high,
                       fallback,
                       [field](MItemData& r, double v) { r.*field = Field(v); },
                       nonPositiveIsUnset};
}

// Only the opacity row uses this, so "37.5" stays 37.5 there.
NumberRange fractionalRow(const char* name, double low, double high, double fallback, double MItemData::*field)
{
    NumberRange range = row(name, low, high, fallback, field);
    range.fractional = true;
    return range;
}

// width and height land in the video or the picture size, as fromXml chose.
NumberRange sizeRow(const char* name, int MItemData::*videoField, int MItemData::*imageField)
{
    // The field is chosen when the value is stored: a record with an empty videoFile gets the
    // picture size, any other the video size.
    auto field = [videoField, imageField](const MItemData& r) {
        return r.videoFile.isEmpty() ? imageField : videoField;
    };
    return NumberRange{name,
                       0,
                       kMaxPixels,
                       0,
                       [field](MItemData& r, double v) { r.*field(r) = int(v); }};
}

const std::vector<NumberRange>& ranges()
{
    // Notes come out in this row order, because apply walks the rows from first to last.
    static const std::vector<NumberRange> table = {
        row("starttime", 0, kMaxMs, 0, &MItemData::starttime),
        row("endtime", 0, kMaxMs, 0, &MItemData::endtime),
        row("max_duration", 0, kMaxMs, 0, &MItemData::max_duration),
        row("timelinePostion", 0, kMaxMs, 0, &MItemData::timelinePostion),
        row("fadeInTime", 0, kMaxMs, 0, &MItemData::fadeInTime),
        row("fadeOutTime", 0, kMaxMs, 0, &MItemData::fadeOutTime),
        row("timelineLayer", 0, 100000, 0, &MItemData::timelineLayer),
        row("transMode", -1, 3, -1, &MItemData::transMode),
        fractionalRow("transparence", 0, 100, 100, &MItemData::transparence),
        row("brightness", -255, 255, 0, &MItemData::brightness),
        row("contrast", -100, 100, 0, &MItemData::contrast),
        row("staturation", -100, 100, 0, &MItemData::staturation),
        row("temperature", -100, 100, 0, &MItemData::temperature),
        row("tint", -100, 100, 0, &MItemData::tint),
        row("stabilization", 0, 50, 0, &MItemData::stabilization),
        row("speed", 0, 10, 1, &MItemData::speed),
        row("volume", 0, 300, 100, &MItemData::volume),
        row("cropWidth", -1, kMaxPixels, -1, &MItemData::cropWidth, true),
        row("cropHeight", -1, kMaxPixels, -1, &MItemData::cropHeight, true),
        row("posX", -kMaxPixels, kMaxPixels, 0, &MItemData::posX),
        row("posY", -kMaxPixels, kMaxPixels, 0, &MItemData::posY),
        row("overlayMaxW", -1, kMaxPixels, -1, &MItemData::overlayMaxW, true),
        row("overlayMaxH", -1, kMaxPixels, -1, &MItemData::overlayMaxH, true),
        row("overlayPosX", -kMaxPixels, kMaxPixels, -1, &MItemData::overlayPosX),
        row("overlayPosY", -kMaxPixels, kMaxPixels, -1, &MItemData::overlayPosY),
        sizeRow("width", &MItemData::videowidth, &MItemData::imageWidth),
        sizeRow("height", &MItemData::videoHeight, &MItemData::imageHeight),
    };
    return table;
}

bool isKnownKind(int kind)
{
    switch (kind) {
    case ItemTypeVideo:
    case ItemTypeAudio:
    case ItemTypeClip:
    case ItemTypeMerge:
    case ItemTypeCaption:
    case ItemTypeTransition:
    case ItemTypeFilter:
    case ItemTypeDefault:
    case ItemTypeOverlay:
    case ItemTypeElement:
        return true;
    default:
        return false;
    }
}

// Up to 12 significant digits, so a value such as 86400000 prints whole.
QString shown(double value)
{
    return QString::number(value, 'g', 12);
}

// The value the record takes for `range`. `note` is set when the file's value was changed.
double corrected(const NumberRange& range, const QDomElement& element, QString* note)
{
    // An absent attribute takes the fallback with no note, which keeps files the program wrote
    // unchanged.
    const QString name = QString::fromLatin1(range.name);
    if (!element.hasAttribute(name))
        return range.fallback;
    const QString text = element.attribute(name).trimmed();
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    // Text such as "abc", "nan" or "inf" takes the fallback, and the note quotes the text as it
    // was read.
    if (!isNumber || !std::isfinite(value)) {
        *note = QStringLiteral("%1 \"%2\" became %3").arg(name, text, shown(range.fallback));
        return range.fallback;
    }
    // Whole numbers but the opacity: a fraction is dropped, as the program's own editors do.
    const double read = range.fractional ? value : std::trunc(value);
    // Example: speed "-100" truncates to -100, clamps to 0 and gives "speed -100 became 0". Volume
    // "12.7" reads as 12, which stays 12, so no note is written for the dropped fraction.
    double wanted = std::min(std::max(read, range.low), range.high);
    // cropWidth "0" clamps to 0 and is then set to -1, with a note. "-1" stays -1 with no note.
    if (range.nonPositiveIsUnset && read <= 0)
        wanted = range.low;
    if (wanted != read)
        *note = QStringLiteral("%1 %2 became %3").arg(name, text, shown(wanted));
    return wanted;
}

} // namespace

// `notes` must not be null. A Skipped verdict still leaves the notes gathered before the skip.
ItemDataRanges::Verdict ItemDataRanges::apply(MItemData& record, const QDomElement& element, QStringList* notes)
{
    const QString kind = element.attribute(QStringLiteral("itemtype")).trimmed();
    if (!element.hasAttribute(QStringLiteral("itemtype"))) {
        record.itemtype = ItemTypeDefault;
    } else if (!isKnownKind(record.itemtype) || QString::number(record.itemtype) != kind) {
        notes->append(QStringLiteral("unknown kind \"%1\"").arg(kind));
        return Skipped;
    }

    Verdict verdict = Unchanged;
    // Every row is written, so these fields no longer hold what fromXml stored in them.
    for (const NumberRange& range : ranges()) {
        QString note;
        range.set(record, corrected(range, element, &note));
        if (!note.isEmpty()) {
            notes->append(note);
            verdict = Changed;
        }
    }
    // An end of 0 is exempt. A start of 5000 with an end of 3000 is skipped; a start of 5000 with
    // an end of 0 is kept.
    if (record.endtime > 0 && record.endtime < record.starttime) {
        notes->append(QStringLiteral("its end (%1 ms) lies before its start (%2 ms)")
                          .arg(record.endtime)
                          .arg(record.starttime));
        return Skipped;
    }
    return verdict;
}
