/*
 * Fills a recipe from the current settings group and rejects any value the composer or the
 * catalogue paths cannot handle. Optional keys get defaults and the rest must be present. The
 * checks run in a fixed order, and the first failure returns false with the group named in the
 * error.
 */
#include "MusicRecipe.h"

namespace {

bool oneOf(const QString& value, const QStringList& allowed)
{
    return allowed.contains(value);
}

} // namespace

bool MusicRecipe::read(QSettings& settings, const QString& group, MusicRecipe& recipe, QString* error)
{
    recipe.group = group;
    recipe.id = settings.value(QStringLiteral("Id")).toString();
    recipe.name = settings.value(QStringLiteral("Name")).toString();
    recipe.category = settings.value(QStringLiteral("Category")).toString();
    recipe.file = settings.value(QStringLiteral("File")).toString();
    recipe.thumImage = settings.value(QStringLiteral("ThumImage")).toString();
    // Order, Fixed, Arpeggio and Steps have defaults, but Lead, Bass and Drums do not, so a
    // missing one reads as empty and fails the allowed-values check below.
    recipe.order = settings.value(QStringLiteral("Order"), 100).toInt();
    recipe.fixed = settings.value(QStringLiteral("Fixed"), true).toBool();
    recipe.tempo = settings.value(QStringLiteral("Tempo")).toInt();
    recipe.bars = settings.value(QStringLiteral("Bars")).toInt();
    recipe.lead = settings.value(QStringLiteral("Lead")).toString();
    recipe.arpeggio = settings.value(QStringLiteral("Arpeggio"), QStringLiteral("up")).toString();
    recipe.steps = settings.value(QStringLiteral("Steps"), 8).toInt();
    recipe.bass = settings.value(QStringLiteral("Bass")).toString();
    recipe.drums = settings.value(QStringLiteral("Drums")).toString();

    const QString where = QStringLiteral("[%1] ").arg(group);
    if (recipe.id.isEmpty() || recipe.name.isEmpty() || recipe.category.isEmpty() || recipe.file.isEmpty()
        || recipe.thumImage.isEmpty()) {
        *error = where + QStringLiteral("needs Id, Name, Category, File and ThumImage");
        return false;
    }
    // These names are joined to folder paths when tracks are written, so a slash would put files
    // into other folders.
    if (!recipe.file.endsWith(QLatin1String(".mp3")) || recipe.file.contains(QLatin1Char('/'))
        || recipe.thumImage.contains(QLatin1Char('/')) || recipe.category.contains(QLatin1Char('/'))) {
        *error = where + QStringLiteral("File must be a plain .mp3 name, ThumImage and Category plain names");
        return false;
    }
    // A tempo of at least 40 keeps barSeconds finite and at most 6 s. Steps of 4, 8 or 16 make the
    // lead's on-beat test land on whole beats.
    if (recipe.tempo < 40 || recipe.tempo > 200 || recipe.bars < 4 || recipe.bars > 64
        || (recipe.steps != 4 && recipe.steps != 8 && recipe.steps != 16)) {
        *error = where + QStringLiteral("Tempo 40-200, Bars 4-64 and Steps 4, 8 or 16");
        return false;
    }
    if (!oneOf(recipe.lead, {QStringLiteral("bell"), QStringLiteral("keys"), QStringLiteral("pluck"), QStringLiteral("none")})
        || !oneOf(recipe.arpeggio, {QStringLiteral("up"), QStringLiteral("updown"), QStringLiteral("broken")})
        || !oneOf(recipe.bass, {QStringLiteral("whole"), QStringLiteral("half"), QStringLiteral("walk"), QStringLiteral("pulse")})
        || !oneOf(recipe.drums, {QStringLiteral("none"), QStringLiteral("soft"), QStringLiteral("beat"), QStringLiteral("four")})) {
        *error = where + QStringLiteral("unknown Lead, Arpeggio, Bass or Drums");
        return false;
    }
    // Chords are space-separated symbols. An empty list is rejected because the composer picks
    // each bar's chord by the remainder over the chord count.
    const QStringList symbols = settings.value(QStringLiteral("Chords")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& symbol : symbols) {
        Chord chord;
        if (!Chord::parse(symbol, chord)) {
            *error = where + QStringLiteral("unknown chord %1").arg(symbol);
            return false;
        }
        // Appends to whatever recipe.chords already holds, so each read needs a fresh recipe.
        recipe.chords.append(chord);
    }
    if (recipe.chords.isEmpty()) {
        *error = where + QStringLiteral("needs Chords");
        return false;
    }
    return true;
}
