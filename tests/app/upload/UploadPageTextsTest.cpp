// Texts of the upload pages and the log redaction.
#include <gtest/gtest.h>

#include <QList>

#include "export/LogRedaction.h"
#include "export/UploadPageTexts.h"

namespace {

// Each expected text is the same lead-in and line break followed by the address. The https
// addresses are linked, with their quotes turned into &#39; both inside and outside the href. The
// file address and the bracketed one stay plain text, with angle brackets turned into &lt; and
// &gt;.
TEST(UploadPageTexts, SuccessAddressIsEscapedAndLinkedOnlyForWebAddresses)
{
    struct Case
    {
        QString address;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("https://vimeo.com/42"),
         QStringLiteral("Upload video successfully,you can visit it via <br/><a href='https://vimeo.com/42'>https://vimeo.com/42</a>")},
        {QStringLiteral("https://x.example/a'onmouseover='steal()"),
         QStringLiteral("Upload video successfully,you can visit it via <br/><a href='https://x.example/a&#39;onmouseover=&#39;steal()'>"
                        "https://x.example/a&#39;onmouseover=&#39;steal()</a>")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("Upload video successfully,you can visit it via <br/>file:///etc/passwd")},
        {QStringLiteral("<b>javascript:alert(1)</b>"),
         QStringLiteral("Upload video successfully,you can visit it via <br/>&lt;b&gt;javascript:alert(1)&lt;/b&gt;")},
    };
    for (const Case& item : cases)
        EXPECT_EQ(uploadSuccessText("MYoutubUpload", item.address), item.expected) << item.address.toStdString();
}

// Only the values are removed: the address keeps its path and parameter names, as the check on
// client_id= shows. The query values of both addresses, the Bearer token and the access_token
// value must all be gone.
TEST(LogRedaction, QueryValuesAndCredentialsNeverSurvive)
{
    const QString text = withoutSecrets(QStringLiteral(
        "Open url:https://a.example/auth?client_id=abc&state=S1&code_challenge=C1 "
        "redirect http://127.0.0.1:9/youtube.html?code=K1&state=S2 Authorization: Bearer T1 "
        "{'access_token': 'T2'}"));
    for (const char* secret : {"abc", "S1", "C1", "K1", "S2", "T1", "T2"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("https://a.example/auth?client_id=")));
    // Text without secrets, such as an error status, comes back unchanged.
    EXPECT_EQ(withoutSecrets(QStringLiteral("HTTP 500: Backend Error")), QStringLiteral("HTTP 500: Backend Error"));
}

} // namespace
