/*
 * Builds crash text without allocating: /proc/self/maps is read with open and read into stack
 * buffers, and each line is parsed by hand to find the mapping that holds an address.
 * describeFault uses that mapping for the module path and to bound which instruction bytes may be
 * read. crashReportText wraps both describe functions and returns a QString.
 */
#include "online/CrashDescription.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <memory>

#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

#include "online/CrashTextBuffer.h"

namespace {

// Reads hex digits of either case and leaves cursor on the first non-digit; for "7f3a-9000" the
// value is 0x7f3a with cursor on "-". Returns false when no digit was read.
bool hexValue(const char*& cursor, uintptr_t* value)
{
    uintptr_t result = 0;
    const char* start = cursor;
    for (;; ++cursor) {
        const char c = *cursor;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        result = result * 16 + uintptr_t(digit);
    }
    *value = result;
    return cursor != start;
}

// Skips the blanks before one field and then the field itself, and stops at the NUL as well.
const char* skipField(const char* cursor)
{
    while (*cursor == ' ')
        ++cursor;
    while (*cursor && *cursor != ' ')
        ++cursor;
    return cursor;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
bool mappingHolds(const char* line, uintptr_t address, char* path, size_t pathSize, bool* readable, uintptr_t* end)
{
    const char* cursor = line;
    uintptr_t first = 0;
    uintptr_t last = 0;
    // The range is half-open: an address equal to the end value belongs to the next mapping.
    if (!hexValue(cursor, &first) || *cursor++ != '-' || !hexValue(cursor, &last))
        return false;
    if (address < first || address >= last)
        return false;
    while (*cursor == ' ')
        ++cursor;
    *readable = *cursor == 'r';
    *end = last;
    // After the range come perms, offset, dev and inode; the path is the rest of the line and is
    // empty for an anonymous mapping.
    for (int field = 0; field < 4; ++field) // perms, offset, dev, inode
        cursor = skipField(cursor);
    while (*cursor == ' ')
        ++cursor;
    size_t length = 0;
    // Copies at most pathSize - 1 bytes so the NUL always fits; a longer path is cut.
    while (cursor[length] && length + 1 < pathSize) {
        path[length] = cursor[length];
        ++length;
    }
    if (pathSize > 0)
        path[length] = '\0';
    return true;
}

// Gives the program counter from the saved context on x86-64 and AArch64; elsewhere, or without a
// context, it uses siginfo's fault address instead.
uintptr_t instructionAddress(const siginfo_t* info, const void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (uc)
        return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (uc)
        return uintptr_t(uc->uc_mcontext.pc);
#else
    (void)uc;
#endif
    return uintptr_t(info->si_addr);
}

bool isWriteFault(const void* context)
{
#if defined(__x86_64__)
    // Bit 1 of the page-fault error code is set for a write access.
    const auto* uc = static_cast<const ucontext_t*>(context);
    return uc && (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#else
    (void)context;
    return false;
#endif
}

} // namespace

// Reads 1 KB chunks and assembles lines in a stack buffer, dropping bytes beyond its size, and
// stops at the first line whose range holds the address.
bool findMappingOfAddress(uintptr_t address, char* path, size_t pathSize, bool* readable, uintptr_t* end)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[1024];
    char line[PATH_MAX + 256];
    size_t length = 0;
    bool found = false;
    while (!found) {
        const ssize_t count = read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried; an error or end of file ends the scan.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (ssize_t i = 0; i < count && !found; ++i) {
            if (chunk[i] == '\n') {
                line[length] = '\0';
                found = mappingHolds(line, address, path, pathSize, readable, end);
                length = 0;
            } else if (length + 1 < sizeof line) {
                line[length++] = chunk[i];
            }
        }
    }
    // The file may end without a newline, so the last partial line gets its own test.
    if (!found && length > 0) {
        line[length] = '\0';
        found = mappingHolds(line, address, path, pathSize, readable, end);
    }
    close(fd);
    return found;
}

void describeProcess(CrashTextBuffer& text, const char* systemVersion, const char* executablePath)
{
    text.append("Windows Version:");
    text.append(systemVersion);
    text.append("\nProcess:");
    text.append(executablePath);
    text.append("\n");
}

void describeFault(CrashTextBuffer& text, int signal, const siginfo_t* info, const void* context)
{
    if (!info)
        return;
    const uintptr_t address = instructionAddress(info, context);
    char module[PATH_MAX];
    bool readable = false;
    uintptr_t end = 0;
    // Anonymous mappings and pseudo-paths such as [stack] do not start with "/", so they get no
    // Module line.
    if (findMappingOfAddress(address, module, sizeof module, &readable, &end) && module[0] == '/') {
        text.append("Module: ");
        text.append(module);
    }

    text.append("\nException Code:  ");
    // Eight digits: signal 11 gives 0000000B.
    text.appendHex(uint64_t(signal), 8);
    text.append("\n");
    if (signal == SIGSEGV || signal == SIGBUS) {
        text.append(isWriteFault(context) ? "Write" : "Read");
        text.append(" Address:  ");
        text.appendHex(uint64_t(uintptr_t(info->si_addr)), 8);
        text.append("\n");
    }

    text.append("Instruction: ");
    const auto* bytes = reinterpret_cast<const unsigned char*>(address);
    for (uintptr_t i = 0; i < 16; ++i) {
        text.append(" ");
        if (readable && address + i < end)
            text.appendHex(bytes[i], 2);
        else
            text.append("??");
    }
}

QString moduleOfAddress(quintptr address)
{
    char path[PATH_MAX];
    bool readable = false;
    uintptr_t end = 0;
    if (!findMappingOfAddress(address, path, sizeof path, &readable, &end) || path[0] != '/')
        return QString();
    return QFile::decodeName(path);
}

QString crashReportText(int signal, const siginfo_t* info, const void* context)
{
    // The 16 KB buffer lives on the heap; with this allocation and the QString calls, this
    // function is not one of the signal-safe ones.
    const auto buffer = std::make_unique<CrashTextBuffer>();
    CrashTextBuffer& text = *buffer;
    describeProcess(text, QSysInfo::productVersion().toUtf8().constData(),
                    QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    describeFault(text, signal, info, context);
    return QString::fromUtf8(text.data(), int(text.size()));
}
