/*
 * Synthesizes a whole track into one stereo buffer. An Arrangement walks the bars, putting pad,
 * bass and drums straight into the mix and lead notes into a separate send buffer. After the last
 * bar the send is echoed into the mix, and the sum is mastered to a fixed loudness with a soft
 * limiter and a fade. The echo must be mixed in before mastering, or it would escape the gain and
 * the limiter.
 */
#include "MusicComposer.h"

#include <algorithm>
#include <cmath>

#include "BassVoice.h"
#include "BellVoice.h"
#include "DrumKit.h"
#include "EchoSend.h"
#include "MusicRecipe.h"
#include "PadVoice.h"
#include "PluckVoice.h"

namespace {

constexpr double kLoudness = 0.178; // RMS of -15 dBFS
constexpr float kKnee = 0.6f;
constexpr float kCeiling = 0.93f; // below full scale: room for the encoder's overshoot
constexpr double kFadeOut = 2.0;

// Indexes into the lead's notes for step `i` of a bar.
int arpeggioIndex(const QString& pattern, int i, int count)
{
    if (pattern == QLatin1String("updown")) {
        const int cycle = 2 * count - 2;
        const int at = i % cycle;
        return at < count ? at : cycle - at;
    }
    if (pattern == QLatin1String("broken")) {
        static const int shape[] = {0, 2, 1, 3, 2, 1};
        return shape[i % 6] % count;
    }
    return i % count;
}

class Arrangement
{
public:
    // Both buffers hold every bar plus the tail, so the closing chord and the echo have room to
    // ring. m_recipe is a reference, so the Arrangement must not outlive the recipe.
    explicit Arrangement(const MusicRecipe& recipe)
        : m_recipe(recipe)
        , m_beat(recipe.barSeconds() / 4.0)
        , m_mix(recipe.bars * recipe.barSeconds() + MusicComposer::kTail)
        , m_send(recipe.bars * recipe.barSeconds() + MusicComposer::kTail)
    {
    }

    // play moves the mix out, so each Arrangement plays once; compose builds a fresh one for each
    // call.
    StereoBuffer play()
    {
        for (int bar = 0; bar < m_recipe.bars; ++bar) {
            // Chords cycle through the bars: with 3 chords and 8 bars, bar 5 plays chord 2.
            const Chord& chord = m_recipe.chords[bar % m_recipe.chords.size()];
            const double start = bar * m_recipe.barSeconds();
            const bool last = bar == m_recipe.bars - 1;
            pad(chord, start, last);
            // The bass enters at bar 1 under drums, but from the first bar when there are none.
            if (bar >= 1 || m_recipe.drums == QLatin1String("none"))
                bass(chord, start, last);
            lead(chord, start, last);
            // Drums come in after a two-bar intro and leave the closing bar to the chord.
            if (bar >= 2 && !last)
                drums(start);
            else if (last && m_recipe.drums != QLatin1String("none"))
                m_kit.kick(m_mix, start, 0.5f);
        }
        // Three quarters of a beat: at tempo 90 a beat lasts 0.667 s, so the echo comes 0.5 s
        // after each note.
        const double echoDelay = m_beat * 0.75;
        EchoSend(echoDelay, 0.32f, 0.55f).mixInto(m_mix, m_send);
        master();
        return std::move(m_mix);
    }

private:
    void pad(const Chord& chord, double start, bool last)
    {
        const QVector<int> notes = chord.voiced(55);
        // Each pad overlaps the next bar by 0.05 s so chords join without a gap, and the last one
        // holds 0.8 s into the tail.
        const double length = last ? m_recipe.barSeconds() + 0.8 : m_recipe.barSeconds() + 0.05;
        const float level = m_recipe.lead == QLatin1String("none") ? 0.085f : 0.06f;
        // Spreads the notes evenly from -0.5 to 0.5 pan, so three notes sit at -0.5, 0 and 0.5.
        // The max keeps a single note from dividing by zero.
        for (int i = 0; i < notes.size(); ++i)
            m_pad.play(m_mix, start, length, notes[i], level, float(i) / std::max(1, notes.size() - 1) - 0.5f);
    }

    void bass(const Chord& chord, double start, bool last)
    {
        const int root = 36 + chord.root();
        const float level = 0.3f;
        // "pulse" reaches the final else, since read rejects any other value.
        if (last || m_recipe.bass == QLatin1String("whole")) {
            m_bass.play(m_mix, start, m_beat * (last ? 5.0 : 3.8), root, level);
        } else if (m_recipe.bass == QLatin1String("half")) {
            m_bass.play(m_mix, start, m_beat * 1.8, root, level);
            m_bass.play(m_mix, start + 2 * m_beat, m_beat * 1.8, root, level * 0.85f);
        } else if (m_recipe.bass == QLatin1String("walk")) {
            // Root, fifth, octave and fifth, one per beat.
            const int steps[] = {0, 7, 12, 7};
            for (int i = 0; i < 4; ++i)
                m_bass.play(m_mix, start + i * m_beat, m_beat * 0.85, root + steps[i], level * (i == 0 ? 1.0f : 0.8f));
        } else {
            // Eighth notes, with the fourth and eighth of them (i = 3 and 7) an octave up and the
            // on-beat ones louder.
            for (int i = 0; i < 8; ++i)
                m_bass.play(m_mix, start + i * m_beat / 2, m_beat * 0.4, root + (i % 4 == 3 ? 12 : 0),
                            level * (i % 2 == 0 ? 0.95f : 0.7f));
        }
    }

    void lead(const Chord& chord, double start, bool last)
    {
        if (m_recipe.lead == QLatin1String("none"))
            return;
        const bool pluck = m_recipe.lead == QLatin1String("pluck");
        const int lowest = m_recipe.lead == QLatin1String("bell") ? 67 : (pluck ? 57 : 60);
        QVector<int> notes = chord.notes(lowest);
        notes << notes.first() + 12;
        if (last) {
            // The closing bar strikes the chord once.
            for (int i = 0; i < notes.size(); ++i)
                strike(notes[i], start + i * 0.03, 0.75f);
            return;
        }
        const double step = m_recipe.barSeconds() / m_recipe.steps;
        for (int i = 0; i < m_recipe.steps; ++i) {
            // Accents the steps that fall on a beat: with 8 steps these are 0, 2, 4 and 6; with
            // 16, every fourth; with 4, every step.
            const bool onBeat = (i * 4) % m_recipe.steps == 0;
            strike(notes[arpeggioIndex(m_recipe.arpeggio, i, notes.size())], start + i * step, onBeat ? 1.0f : 0.72f);
        }
    }

    // Every lead note goes into the send, so all of the lead passes through the echo.
    void strike(int note, double at, float accent)
    {
        if (m_recipe.lead == QLatin1String("bell"))
            m_bell.play(m_send, at, note, 0.13f * accent, 0.25f);
        else if (m_recipe.lead == QLatin1String("keys"))
            m_keys.play(m_send, at, note, 0.15f * accent, 0.15f);
        else
            m_pluck.play(m_send, at, note, 0.3f * accent, -0.2f);
    }

    void drums(double start)
    {
        // "none" matches no branch and adds nothing.
        const QString& style = m_recipe.drums;
        if (style == QLatin1String("soft")) {
            m_kit.kick(m_mix, start, 0.45f);
            m_kit.kick(m_mix, start + 2 * m_beat, 0.35f);
            m_kit.snare(m_mix, start + 3 * m_beat, 0.18f);
            for (int i = 0; i < 8; ++i)
                m_kit.shaker(m_mix, start + i * m_beat / 2, i % 2 == 1 ? 0.5f : 0.3f);
        } else if (style == QLatin1String("beat")) {
            m_kit.kick(m_mix, start, 0.7f);
            m_kit.kick(m_mix, start + 2 * m_beat, 0.6f);
            m_kit.kick(m_mix, start + 2.5 * m_beat, 0.4f);
            m_kit.snare(m_mix, start + m_beat, 0.5f);
            m_kit.snare(m_mix, start + 3 * m_beat, 0.5f);
            for (int i = 0; i < 8; ++i)
                m_kit.hat(m_mix, start + i * m_beat / 2, i % 2 == 1 ? 0.55f : 0.35f, false);
        } else if (style == QLatin1String("four")) {
            for (int i = 0; i < 4; ++i) {
                m_kit.kick(m_mix, start + i * m_beat, 0.65f);
                m_kit.hat(m_mix, start + (i + 0.5) * m_beat, 0.3f, true);
            }
            m_kit.snare(m_mix, start + m_beat, 0.45f);
            m_kit.snare(m_mix, start + 3 * m_beat, 0.45f);
        }
    }

    // Brings every track to the same loudness, rounding off the few peaks that would pass the
    // ceiling instead of turning the whole track down for them, and fades out the end.
    void master()
    {
        const qint64 frames = m_mix.frames();
        double power = 0.0;
        for (qint64 n = 0; n < frames; ++n)
            power += double(m_mix.left()[n]) * m_mix.left()[n] + double(m_mix.right()[n]) * m_mix.right()[n];
        // RMS over both channels; an RMS of 0.05 gives a gain of 3.56. A silent mix keeps a gain
        // of 1 instead of dividing by zero.
        const double rms = std::sqrt(power / std::max<qint64>(1, 2 * frames));
        const float gain = rms > 0.0 ? float(kLoudness / rms) : 1.0f;
        const qint64 fadeFrom = frames - StereoBuffer::frameAt(kFadeOut);
        for (qint64 n = 0; n < frames; ++n) {
            float g = gain;
            // A linear fade over the last two seconds, falling towards 0 at the final frame and
            // applied with the gain before limiting.
            if (n > fadeFrom)
                g *= float(frames - n) / float(frames - fadeFrom);
            m_mix.left()[n] = limit(m_mix.left()[n] * g);
            m_mix.right()[n] = limit(m_mix.right()[n] * g);
        }
    }

    // Unchanged up to the knee, then bent smoothly towards the ceiling, never past it.
    static float limit(float x)
    {
        const float size = std::abs(x);
        if (size <= kKnee)
            return x;
        // The curve has slope one at the knee, so there is no kink. An input of 0.8 bends to about
        // 0.778, and since tanh stays below 1 no output reaches 0.93.
        const float bent = kKnee + (kCeiling - kKnee) * std::tanh((size - kKnee) / (kCeiling - kKnee));
        return std::copysign(bent, x);
    }

    const MusicRecipe& m_recipe;
    double m_beat;
    StereoBuffer m_mix;
    StereoBuffer m_send; // the lead, sent through the echo
    PadVoice m_pad;
    BassVoice m_bass;
    BellVoice m_bell{3.5, 1.2, 0.55};
    BellVoice m_keys{1.0, 1.6, 0.7};
    PluckVoice m_pluck;
    DrumKit m_kit;
};

} // namespace

StereoBuffer MusicComposer::compose(const MusicRecipe& recipe)
{
    return Arrangement(recipe).play();
}
