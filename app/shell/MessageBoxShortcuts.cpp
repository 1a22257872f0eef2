#include "shell/MessageBoxShortcuts.h"

#include <QPointer>

#include "shell/MMessageBox.h"

namespace {

MessageBoxAnswerer& boxAnswerer()
{
    static MessageBoxAnswerer instance;
    return instance;
}

int runBox(MessageBoxKind kind, const QString& title, const QString& text)
{
    if (boxAnswerer())
        return boxAnswerer()(kind, title, text);
    QPointer<MMessageBox> box = new MMessageBox(nullptr);
    switch (kind) {
    case MessageBoxKind::Info:
        box->setInfoMessage(title, text, false);
        break;
    case MessageBoxKind::Error:
        box->setInfoMessage(title, text, true);
        break;
    case MessageBoxKind::Question:
        box->setQuestionMessage(title, text);
        break;
    case MessageBoxKind::QuestionAll:
        box->setQuestionAllMessage(title, text);
        break;
    }
    // exec() deletes the box before it returns (delete-on-close).
    return box->exec();
}

} // namespace

void showInfoBox(const QString& title, const QString& text)
{
    runBox(MessageBoxKind::Info, title, text);
}

void showErrorBox(const QString& title, const QString& text)
{
    runBox(MessageBoxKind::Error, title, text);
}

void showReportBox(const QString& title, const QString& text, bool error)
{
    if (boxAnswerer()) {
        boxAnswerer()(error ? MessageBoxKind::Error : MessageBoxKind::Info, title, text);
        return;
    }
    QPointer<MMessageBox> box = new MMessageBox(nullptr);
    box->setReportMessage(title, text, error);
    box->exec();
}

int showQuestionBox(const QString& title, const QString& text)
{
    return runBox(MessageBoxKind::Question, title, text);
}

int showQuestionAllBox(const QString& title, const QString& text)
{
    return runBox(MessageBoxKind::QuestionAll, title, text);
}

void setMessageBoxAnswererForTest(MessageBoxAnswerer answerer_)
{
    boxAnswerer() = std::move(answerer_);
}
