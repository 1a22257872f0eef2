/*
 * Opens a loopback listening socket on a kernel-chosen port before main, publishes its https
 * address in VORLIN_THEME_SERVER, and hands that socket to a TestHttpServer built on the first
 * themeServer call. That call also switches the server to TLS with the shared test certificate and
 * adds the certificate to the default TLS configuration. A Qt post routine deletes the server
 * again.
 */
#include "ThemeServer.h"

#include <QCoreApplication>
#include <QSslConfiguration>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int g_themeSocket = -1;

// Priority 101 runs ahead of constructors without a priority. On any socket failure, g_themeSocket
// stays -1 and the variable is never set.
__attribute__((constructor(101))) void presetThemeServer()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port lets the kernel pick one, and getsockname then writes the chosen port back
    // into address.
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    g_themeSocket = fd;
    char text[64];
    std::snprintf(text, sizeof text, "https://127.0.0.1:%u", unsigned(ntohs(address.sin_port)));
    ::setenv("VORLIN_THEME_SERVER", text, 1);
}

TestHttpServer* g_server = nullptr;

} // namespace

TestHttpServer& themeServer()
{
    if (!g_server) {
        g_server = new TestHttpServer(g_themeSocket);
        const TestCertificate& certificate = TestCertificate::instance();
        g_server->useTls(certificate.key, certificate.certificate);
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(certificate.certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        // Stopped while the application still exists: its thread must end before Qt does.
        qAddPostRoutine([] {
            delete g_server;
            g_server = nullptr;
        });
    }
    return *g_server;
}
