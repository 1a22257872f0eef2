#pragma once

#include <QString>

/// Exit codes of the export process ("vorlin --export <type> <file>"): 0 only when the export
/// was written whole (and, on an upload page, uploaded); every failure, before or after the window opens, ends the process with
/// one of the others. The codes before the window (2, 3) also print one line on stderr.
enum ExportExitCode {
    ExportSucceeded = 0,
    ExportBadArguments = 2,    // a missing output type or data file, or an unknown output type
    ExportBadDataFile = 3,     // the data file is missing or unreadable
    ExportBadData = 4,         // data that cannot be exported: malformed, nested too deep, empty,
                               // nothing to render, incomplete output settings
    ExportMediaUnreadable = 5, // a media file is missing, no regular file, unreadable or undecodable
    ExportWriteFailed = 6,     // the output could not be written (encoder, disk full, read-only
                               // or vanished folder)
    ExportCancelled = 7,       // the user cancelled the export
    ExportNotRun = 8,          // the window was closed before an export ran
    ExportNotUploaded = 9,     // an upload page's render was written but not uploaded (the upload
                               // failed, was abandoned or could not sign in)
};

/// The lines of --help that list the exit codes.
QString exportExitCodesHelp();
