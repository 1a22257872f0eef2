/*
 * Builds the picture part of a slideshow as ffmpeg filter strings and reports the label of the
 * final stream.
 */
#include "SlideshowGraph.h"

QStringList slideshowGraph(int pictures, int pictureSeconds, int fps, const QString& fit, QString& last)
{
    QStringList graph;
    for (int k = 0; k < pictures; ++k) {
        // Inner pictures gain half a second on both sides, the end pictures on one side only:
        // three 4 s pictures last 4.5, 5 and 4.5 s.
        const double seconds = pictureSeconds + (k > 0 ? 0.5 : 0.0) + (k < pictures - 1 ? 0.5 : 0.0);
        graph << QStringLiteral("[%1:v]%2,loop=loop=%3:size=1:start=0,setpts=N/(%4*TB)[p%1]")
                     .arg(k)
                     .arg(fit)
                     .arg(static_cast<int>(seconds * fps) - 1)
                     .arg(fps);
    }
    last = QStringLiteral("p0");
    for (int cut = 1; cut < pictures; ++cut) {
        // Each crossfade begins 0.5 s before its cut and is chained onto the previous output: with
        // 4 s pictures, cut 2 fades from 7.5 s.
        graph << QStringLiteral("[%1][p%2]xfade=transition=fadegrays:duration=1:offset=%3[x%2]")
                     .arg(last)
                     .arg(cut)
                     .arg(cut * pictureSeconds - 0.5);
        last = QStringLiteral("x%1").arg(cut);
    }
    return graph;
}
