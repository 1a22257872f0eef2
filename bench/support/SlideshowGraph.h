#pragma once

#include <QString>
#include <QStringList>

// The picture part of a slideshow as one ffmpeg filter graph, the way the command line does
// the job the engine exports: picture input k (from 0) fitted once by `fit` and held for its
// seconds plus the halves of the transitions around it, and a one-second crossfade through
// grey across every cut. `last` receives the label of the finished picture stream.
QStringList slideshowGraph(int pictures, int pictureSeconds, int fps, const QString& fit, QString& last);
