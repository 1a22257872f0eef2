#pragma once

#include <QString>

#include <csignal>
#include <cstddef>
#include <cstdint>

class CrashTextBuffer;

// The description of a crash that goes into the day log, in these lines:
//   "Windows Version:" and the system's version;
//   "Process:" and the executable's path;
//   with the signal's information: "Module: " and the file mapped at the faulting
//   instruction (left out when no file is), "Exception Code:  " and the signal number in
//   8 hexadecimal digits, for SIGSEGV and SIGBUS "Read" or "Write" and " Address:  " with
//   the inaccessible address, and "Instruction: " with the 16 bytes at the faulting
//   instruction (" ??" for a byte that cannot be read).
//
// The functions marked signal-safe use only async-signal-safe calls and no allocation.

/// Items 1 and 2. Signal-safe.
void describeProcess(CrashTextBuffer& text, const char* systemVersion, const char* executablePath);

/// The lines of the fault itself; nothing without `info`. Signal-safe.
void describeFault(CrashTextBuffer& text, int signal, const siginfo_t* info, const void* context);

/// The file mapped at `address` in this process, read from /proc/self/maps: its path into
/// `path` (NUL-terminated, truncated to `pathSize`), whether the mapping is readable, and
/// where it ends. False when no mapping holds the address. Signal-safe.
bool findMappingOfAddress(uintptr_t address, char* path, size_t pathSize, bool* readable, uintptr_t* end);

/// The full path of the file mapped at `address` (a program or library); empty when the
/// address lies in no file-backed mapping.
QString moduleOfAddress(quintptr address);

/// The whole description for this process; only the first two lines without `info`.
QString crashReportText(int signal, const siginfo_t* info, const void* context);
