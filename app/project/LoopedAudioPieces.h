#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class MItemData;
class Timeline;

// The pieces of the looped audio items of one timeline. An audio item used longer than its
// source lasts after the trim start plays as back-to-back pieces of the source, each a record of
// its own whose engine objects live under the stable key item id + "_loop" + n (n from 1), so a
// rebuild keeps their decoders. The records are children of this object, which is a child of the
// timeline: a rebuild frees the pieces of items it no longer loops, and the timeline frees the
// rest.
class LoopedAudioPieces : public QObject
{
    Q_OBJECT
public:
    // More pieces than this are not made (a second of sound over a quarter of an hour); the rest of
    // such an item stays silent.
    static constexpr int kMaxPieces = 1000;

    // The pieces holder of `timeline`, made on first use.
    static LoopedAudioPieces* of(Timeline* timeline);

    // Whether the item is an audio item used longer than its source after the trim start.
    static bool isLooped(const MItemData& item);

    // Starts a rebuild: every item's pieces count as unused until laidOut asks for them.
    void beginBuild();
    // The item's pieces as its present values lay them out: new records that replace those of
    // the last rebuild. Logs "New Audio:" with the position and the rest before each piece after
    // the first.
    QList<MItemData*> layOut(MItemData* item);
    // Ends a rebuild: frees the pieces of items that layOut was not asked for.
    void endBuild();

    // Brings the existing pieces of the item in line with its present values (for an edit
    // between rebuilds): every value of the item, then each piece's position and trim. Pieces beyond the new layout become
    // empty; a longer layout gets its further pieces at the next rebuild.
    void refresh(MItemData* item);

    // The pieces of the item laid out by the last rebuild; empty when it was not looped.
    QList<MItemData*> piecesOf(const QString& itemId) const;

private:
    struct Span {
        qint64 position = 0;
        qint64 length = 0;
    };

    explicit LoopedAudioPieces(Timeline* timeline);

    static QList<Span> spans(const MItemData& item, bool log);
    static void place(MItemData& piece, const MItemData& item, const Span& span);
    void release(const QString& itemId);

    QHash<QString, QList<MItemData*>> m_pieces; // by item id
    QSet<QString> m_laidOut;
};
