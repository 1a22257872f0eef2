#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class MMessageBox;

// The message-box shortcuts through which every window reports errors and notices and asks
// yes/no questions. Each builds an MMessageBox without a parent (a top-level window), runs
// it modally and returns its result; the box deletes itself.

void showInfoBox(const QString& title, const QString& text);
void showErrorBox(const QString& title, const QString& text);
/// An information (or, with `error`, error) box for a text that may run long, such as a list
/// of files with their reasons: the whole text is shown, scrolling inside the box. The test
/// seam sees it as an Info or Error box.
void showReportBox(const QString& title, const QString& text, bool error);
/// 1 for Yes, −1 for No, 0 when the box is closed otherwise.
int showQuestionBox(const QString& title, const QString& text);
/// 1 Yes, 2 Yes to All, −1 No, −2 No to All, 0 when closed otherwise.
int showQuestionAllBox(const QString& title, const QString& text);

/// Which shortcut was called, for the test seam below.
enum class MessageBoxKind { Info, Error, Question, QuestionAll };

/// Answers a shortcut in place of the box: returns the result the box would have given.
using MessageBoxAnswerer = std::function<int(MessageBoxKind kind, const QString& title, const QString& text)>;

/// Tests replace the boxes with `answerer` (an empty function brings the boxes back).
void setMessageBoxAnswererForTest(MessageBoxAnswerer answerer);

/// Tests learn through this that an open question was taken back because its task ended (the
/// title of the question); an empty function forgets it.
using MessageBoxWithdrawnHook = std::function<void(const QString& title)>;
void setMessageBoxWithdrawnHookForTest(MessageBoxWithdrawnHook hook);

/// A yes/no question about a task that can end while it is asked (an export, an upload): the
/// question belongs to the task. When the task ends the open box closes at once, and ask()
/// then returns 0 whatever was answered, so a late answer changes nothing. A task that has
/// ended is not asked about at all.
class TaskQuestion : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// As showQuestionBox: 1 Yes, -1 No, 0 when closed otherwise, when the task ended while
    /// the box was open, or when it had ended before.
    int ask(const QString& title, const QString& text);
    /// The task ended: an open box closes.
    void taskEnded();
    bool hasEnded() const { return m_ended; }
    /// Whether a box is open.
    bool isAsking() const { return m_asking; }

private:
    QPointer<MMessageBox> m_box;
    QString m_title;
    bool m_asking = false;
    bool m_ended = false;
};
