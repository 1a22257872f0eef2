/*
 * Runs modal message boxes from free functions, or hands them to a test answerer instead.
 * TaskQuestion wraps one question whose task may end while its box is open. In that case taskEnded
 * closes the box so that ask returns 0, and it calls the test's withdrawn hook.
 */
#include "shell/MessageBoxShortcuts.h"

#include <QDebug>
#include <QPointer>

#include "shell/MMessageBox.h"

namespace {

MessageBoxAnswerer& boxAnswerer()
{
    // Function-local statics are built on first use, so calls made during static initialisation
    // still find them.
    static MessageBoxAnswerer instance;
    return instance;
}

MessageBoxWithdrawnHook& withdrawnHook()
{
    static MessageBoxWithdrawnHook instance;
    return instance;
}

// `opened` learns the box before it runs, for an owner that may have to close it.
int runBox(MessageBoxKind kind, const QString& title, const QString& text,
           QPointer<MMessageBox>* opened = nullptr)
{
    // With an answerer installed no box is made, and `opened` is never filled in.
    if (boxAnswerer())
        return boxAnswerer()(kind, title, text);
    // A QPointer, because the box deletes itself inside exec().
    QPointer<MMessageBox> box = new MMessageBox(nullptr);
    if (opened)
        *opened = box;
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
    // A test answerer sees a report as an error or info box, and its answer is dropped.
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

void setMessageBoxWithdrawnHookForTest(MessageBoxWithdrawnHook hook)
{
    withdrawnHook() = std::move(hook);
}

int TaskQuestion::ask(const QString& title, const QString& text)
{
    // No nested questions: while one is open, or once the task has ended, the answer is 0 at once.
    if (m_ended || m_asking)
        return 0;
    m_asking = true;
    m_title = title;
    // The owner of this question may go while the box runs its own loop.
    QPointer<TaskQuestion> self(this);
    const int answer = runBox(MessageBoxKind::Question, title, text, &m_box);
    // If the question object was deleted while the box ran, its members are not touched again.
    if (!self)
        return 0;
    m_asking = false;
    m_box.clear();
    // If the task ended while the box ran, any answer becomes 0.
    return m_ended ? 0 : answer;
}

void TaskQuestion::taskEnded()
{
    if (m_ended)
        return;
    m_ended = true;
    // Without an open question there is nothing to withdraw, and the ended flag still blocks later
    // questions.
    if (!m_asking)
        return;
    qInfo().noquote() << QStringLiteral("Question taken back, its task ended:") << m_title;
    // The box is null when a test answerer ran; otherwise done(0) makes exec() return 0.
    if (m_box)
        m_box->done(0);
    if (withdrawnHook())
        withdrawnHook()(m_title);
}
