/*
 * Gives the --help text that lists the export exit codes.
 */
#include "export/ExportExitCode.h"

QString exportExitCodesHelp()
{
    // Each value and meaning here repeats ExportExitCode by hand, so a change to the enum must be
    // made here too. Code 1 is in neither.
    return QStringLiteral("Exit codes of --export:\n"
                          "  0  the export was written (and, for types 2 to 4, uploaded)\n"
                          "  2  bad arguments (missing or unknown output type, no data file)\n"
                          "  3  the export data file is missing or cannot be read\n"
                          "  4  the export data cannot be exported (malformed, nested too deep, empty,\n"
                          "     nothing to render, incomplete output settings)\n"
                          "  5  a media file is missing, not a regular file, unreadable or undecodable\n"
                          "  6  the output could not be written (encoder, disk full, read-only or vanished\n"
                          "     folder)\n"
                          "  7  the export was cancelled\n"
                          "  8  the window was closed before an export ran\n"
                          "  9  types 2 to 4: the export was written but not uploaded (the upload failed,\n"
                          "     was abandoned or could not sign in)\n");
}
