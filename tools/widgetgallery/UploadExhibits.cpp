/*
 * Builds the upload exhibits: a sign-in dialog fed a local page, the YouTube, Vimeo and Facebook
 * upload pages set in a styled frame, and a progress dialog. The upload pages first load the
 * shared profile tables through a one-time guard. Each builder returns a widget that is already
 * shown, and the table at the end pairs each one with its name and description.
 */
#include "GalleryExhibits.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFaceBookUpload.h"
#include "export/MLoginDlg.h"
#include "export/MYoutubUpload.h"
#include "export/WebAxWidget.h"
#include "shell/MProgressDlg.h"
#include "shell/SharedUtils.h"

namespace {

// A self-contained page with its own style sheet and no outside resources, so the dialog needs no
// network to show it.
const char kSignInPage[] = R"(<html><head><title>Sign in</title><style>
body{font-family:'DejaVu Sans';background:#f4f6f8;margin:0}
.card{width:380px;margin:80px auto;background:#fff;border:1px solid #d5dbe0;border-radius:8px;padding:28px 32px}
h1{font-size:20px;color:#263238;margin:0 0 6px}p{color:#5f6b75;font-size:13px;margin:0 0 20px}
label{display:block;font-size:12px;color:#37474f;margin:12px 0 4px}
input{width:100%;box-sizing:border-box;padding:8px;border:1px solid #b8c2ca;border-radius:4px;font-size:14px}
button{margin-top:22px;width:100%;padding:10px;background:#2f72d8;color:#fff;border:0;border-radius:4px;font-size:14px}
</style></head><body><div class='card'><h1>Sign in</h1><p>to continue to Vorlin uploads</p>
<label>Email</label><input value='maria@example.org'><label>Password</label><input type='password' value='secret'>
<button>Next</button></div></body></html>)";

void ensureWebProfiles()
{
    // Function-local static: the tables load for the first upload page built, and every later call
    // skips them.
    static bool loaded = false;
    if (!loaded) {
        initFourCCTable();
        loadFormatList(2);
        loaded = true;
    }
}

QWidget* signInDialog()
{
    auto* dialog = new MLoginDlg(1056, 640);
    dialog->setDeleteOnClose(false);
    dialog->show();
    // The local loop ends on the first URL change or after 15 seconds, whichever comes first, so a
    // page that never reports still lets the builder return.
    QEventLoop loop;
    QObject::connect(dialog, &MLoginDlg::urlChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    // The page is loaded only after both quit paths are connected, so a URL change reported at
    // once still ends the wait.
    dialog->webView()->view()->setHtml(QString::fromUtf8(kSignInPage), QUrl(QStringLiteral("https://accounts.example/")));
    loop.exec();
    return dialog;
}

// The pages live inside the output chooser; the frame gives them its size, the dark ground
// and the program's style sheet (the page itself keeps a sheet of its own).
QWidget* pageFrame(QWidget* page)
{
    auto* frame = new QWidget();
    frame->setObjectName(QStringLiteral("galleryUploadFrame"));
    loadStyleSheet(frame, QStringLiteral(":/qss/main.qss"));
    frame->setStyleSheet(frame->styleSheet() + QStringLiteral("\n#galleryUploadFrame{background:rgb(22,30,34);}"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // The size follows the UI scale: at a scale of 1.5 the frame is 1350 x 660.
    frame->resize(int(900 * uiScale()), int(440 * uiScale()));
    frame->show();
    return frame;
}

QWidget* uploadPage(int isVimeo)
{
    ensureWebProfiles();
    // The flag is passed on unchanged: the table uses 0 for the YouTube page and 1 for the Vimeo
    // page.
    return pageFrame(new MYoutubUpload(0, 0, isVimeo, 95300));
}

QWidget* facebookPage()
{
    ensureWebProfiles();
    return pageFrame(new MFaceBookUpload(0, 0, 95300));
}

QWidget* uploadProgress()
{
    auto* dialog = new MProgressDlg(QStringLiteral("Upload to YouTube..."));
    dialog->setDeleteOnClose(false);
    // A fixed value, so the shot shows a partly filled bar.
    dialog->setProgress(45);
    dialog->show();
    return dialog;
}

} // namespace

QVector<GalleryExhibit> uploadExhibits()
{
    // Each entry holds a name (the gallery saves the shot as name.png), the description shown in
    // the list, and the builder.
    return {
        {QStringLiteral("upload_signin"), QStringLiteral("Sign-in dialog with a local page"), signInDialog},
        {QStringLiteral("upload_youtube"), QStringLiteral("YouTube upload page"), [] { return uploadPage(0); }},
        {QStringLiteral("upload_vimeo"), QStringLiteral("Vimeo upload page"), [] { return uploadPage(1); }},
        {QStringLiteral("upload_facebook"), QStringLiteral("Facebook upload page"), facebookPage},
        {QStringLiteral("upload_progress"), QStringLiteral("Upload progress dialog"), uploadProgress},
    };
}
