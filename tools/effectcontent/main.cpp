// effectcontent <authored folder> <content folder> <ffmpeg program>
// Writes "transition.ini", "filter.ini" and "motion.ini" as authored into the content folder,
// with everything they point to under "transition/", "filter/" and "motion/" (made anew on
// every run, so renamed entries leave nothing behind). Ends with 1 when a catalogue does not
// match the engine's effects or anything fails to render or encode.
#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#include "AuthoredCatalogue.h"
#include "EffectContent.h"
#include "readers/FFmpegStartup.h"
#include "render/STEffectsInfo.h"

namespace {

bool reportProblems(const AuthoredCatalogue& catalogue)
{
    for (const QString& problem : catalogue.problems())
        std::fprintf(stderr, "effectcontent: %s\n", qPrintable(problem));
    return catalogue.problems().isEmpty();
}

bool copyCatalogue(const QDir& from, const QDir& to, const QString& file)
{
    const QString target = to.filePath(file);
    QFile::remove(target);
    if (!QFile::copy(from.filePath(file), target)) {
        std::fprintf(stderr, "effectcontent: cannot copy %s to %s\n", qPrintable(file), qPrintable(target));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    if (argc != 4) {
        std::fprintf(stderr, "usage: effectcontent <authored folder> <content folder> <ffmpeg program>\n");
        return 2;
    }
    const QDir authored(QString::fromLocal8Bit(argv[1]));
    QDir output(QString::fromLocal8Bit(argv[2]));
    const QString ffmpeg = QString::fromLocal8Bit(argv[3]);

    const AuthoredCatalogue transitions(authored.filePath(QStringLiteral("transition.ini")),
                                        QStringLiteral("TransID"), STEffectsInfo::Transition);
    const AuthoredCatalogue filters(authored.filePath(QStringLiteral("filter.ini")), QStringLiteral("FilterID"),
                                    STEffectsInfo::Filter);
    const AuthoredCatalogue motions(authored.filePath(QStringLiteral("motion.ini")), QStringLiteral("MotionID"),
                                    STEffectsInfo::Motion);
    const bool complete = reportProblems(transitions) & reportProblems(filters) & reportProblems(motions);
    if (!complete)
        return 1;

    for (const QString& folder : {QStringLiteral("transition"), QStringLiteral("filter"), QStringLiteral("motion")}) {
        if (!QDir(output.filePath(folder)).removeRecursively() || !output.mkpath(folder)) {
            std::fprintf(stderr, "effectcontent: cannot make %s\n", qPrintable(output.filePath(folder)));
            return 1;
        }
    }
    EffectContent content(output, ffmpeg);
    bool ok = content.transitions(transitions);
    ok = content.filters(filters) && ok;
    ok = content.motions(motions) && ok;
    for (const QString& file :
         {QStringLiteral("transition.ini"), QStringLiteral("filter.ini"), QStringLiteral("motion.ini")})
        ok = copyCatalogue(authored, output, file) && ok;
    return ok ? 0 : 1;
}
