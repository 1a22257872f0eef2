// profilegen <profiles.table> <output folder>
// Writes one UTF-16 profile resource per "file" section of the table into the output folder.
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

#include "ProfileTable.h"
#include "ProfileXmlWriter.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly two arguments besides the program name are accepted; a wrong count ends with 2, and
    // every other failure ends with 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: profilegen <profiles.table> <output folder>\n");
        return 2;
    }
    QVector<ProfileFile> files;
    QString error;
    if (!readProfileTable(args.at(1), files, &error)) {
        std::fprintf(stderr, "profilegen: %s\n", qPrintable(error));
        return 1;
    }
    const QDir output(args.at(2));
    // mkpath also succeeds when the folder already exists, and it creates any missing parent
    // folders.
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "profilegen: cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    // The first file that cannot be written stops the run, and files written before it stay.
    // QSaveFile writes under a temporary name and renames on commit, so a failed file leaves any
    // earlier file of that name untouched.
    for (const ProfileFile& file : files) {
        QSaveFile out(output.filePath(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(profileXml(file)) < 0 || !out.commit()) {
            std::fprintf(stderr, "profilegen: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
