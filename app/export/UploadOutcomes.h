#pragma once

#include <QObject>
#include <QString>

// Where the upload pages say how the upload of a render ended, for whoever waits for it (the
// export window, whose exit code covers the upload). Each render's end is told once: uploaded,
// or not uploaded with the reason the page shows. GUI thread only.
class UploadOutcomes : public QObject
{
    Q_OBJECT
public:
    static UploadOutcomes* instance();

    /// The upload of `render` ended; `reason` says why it was not uploaded (empty when it was).
    void report(const QString& render, bool uploaded, const QString& reason = QString());

signals:
    void ended(QString render, bool uploaded, QString reason);

private:
    UploadOutcomes() = default;
};
