/*
 * Checks that MNetwork downloads, queryUrl and postDataToWeb all fail against an https server
 * whose self-made certificate is untrusted, and work once that certificate is added to Qt's
 * default SSL configuration. SetUp saves the default configuration and TearDown restores it,
 * because trustTheServer changes process-wide state that would otherwise carry into later tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>

#include "QtPrinting.h"
#include "TestHttpServer.h"
#include "online/HttpRequests.h"
#include "online/MNetwork.h"

namespace {

using Reply = TestHttpServer::Reply;

// An https server with a certificate of its own, which no system trusts.
class TlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a TLS backend the server cannot speak https, so the test is skipped rather than
        // failed.
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "Qt has no TLS backend";
        const TestCertificate& certificate = TestCertificate::instance();
        ASSERT_TRUE(certificate.isValid()) << "openssl could not make a certificate";
        server.useTls(certificate.key, certificate.certificate);
        server.route("/file", Reply::text("secret installer"));
        server.route("/form", Reply::text("stored"));
        m_defaults = QSslConfiguration::defaultConfiguration();
    }

    void TearDown() override { QSslConfiguration::setDefaultConfiguration(m_defaults); }

    void trustTheServer()
    {
        QSslConfiguration trusting = m_defaults;
        trusting.addCaCertificate(TestCertificate::instance().certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }

    int download()
    {
        MNetwork network(server.baseUrl() + QStringLiteral("/file"), folder.filePath(QStringLiteral("file.bin")));
        // result starts at 1, a value neither outcome produces, so a finished signal that never
        // fires cannot pass as 0 or -1.
        int result = 1;
        QObject::connect(&network, &MNetwork::onFinished, [&result](int code, const QString&) { result = code; });
        network.download();
        return result;
    }

    TestHttpServer server;
    QTemporaryDir folder;

private:
    QSslConfiguration m_defaults;
};

TEST_F(TlsTest, CertificateErrorsFailEveryKindOfRequest)
{
    EXPECT_EQ(download(), -1);
    // ok is set to true before each call, so only that call can turn it false.
    bool ok = true;
    EXPECT_TRUE(queryUrl(server.baseUrl() + QStringLiteral("/file"), QString(), kDefaultTransferTimeoutMs, &ok).isEmpty());
    EXPECT_FALSE(ok);
    ok = true;
    postDataToWeb(server.baseUrl() + QStringLiteral("/form"), {{QStringLiteral("a"), QStringLiteral("b")}}, &ok);
    EXPECT_FALSE(ok);
    // The handshakes failed before any request reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TlsTest, TrustedCertificateWorks)
{
    trustTheServer();
    EXPECT_EQ(download(), 0);
    QFile file(folder.filePath(QStringLiteral("file.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("secret installer"));
    EXPECT_EQ(queryUrl(server.baseUrl() + QStringLiteral("/file")), QStringLiteral("secret installer"));
}

} // namespace
