/*
 * Tests the message-box shortcuts and MBaseDialog. Each modal box is answered from inside its own
 * exec() by arming whenDialogShows first; answer() turns an Answer into a standard button click,
 * the title-bar close button or Escape. The tests check the return code of each way out, that a
 * box is deleted once exec() returns, that a first answer cannot be overridden and that the test
 * answerer replaces real boxes. They also check MBaseDialog's button types and results.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "DialogDriver.h"
#include "LogCapture.h"
#include "shell/MBaseDialog.h"
#include "shell/MMessageBox.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

enum class Answer { Yes, YesToAll, No, NoToAll, Ok, TitleClose, Escape };

// button() gives null for a standard button the box lacks, so the Answer must suit the kind of
// box.
void answer(MMessageBox* box, Answer how)
{
    switch (how) {
    case Answer::Yes:
        box->buttonBox()->button(QDialogButtonBox::Yes)->click();
        break;
    case Answer::YesToAll:
        box->buttonBox()->button(QDialogButtonBox::YesToAll)->click();
        break;
    case Answer::No:
        box->buttonBox()->button(QDialogButtonBox::No)->click();
        break;
    case Answer::NoToAll:
        box->buttonBox()->button(QDialogButtonBox::NoToAll)->click();
        break;
    case Answer::Ok:
        box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        break;
    case Answer::TitleClose:
        box->findChild<QPushButton*>(QStringLiteral("MainTitleBar_Close"))->click();
        break;
    case Answer::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    }
}

struct ShortcutCase
{
    const char* name;
    MessageBoxKind kind;
    Answer answer;
    int expected;
};

// Info and error shortcuts return nothing: their boxes are run directly to see the result.
int runKind(MessageBoxKind kind)
{
    switch (kind) {
    case MessageBoxKind::Question:
        return showQuestionBox(QStringLiteral("Question"), QStringLiteral("Go on?"));
    case MessageBoxKind::QuestionAll:
        return showQuestionAllBox(QStringLiteral("Question"), QStringLiteral("Replace all?"));
    case MessageBoxKind::Info:
    case MessageBoxKind::Error: {
        // The QPointer lets the caller's check see the box go away after exec().
        QPointer<MMessageBox> box = new MMessageBox;
        box->setInfoMessage(QStringLiteral("Notice"), QStringLiteral("Done."), kind == MessageBoxKind::Error);
        return box->exec();
    }
    }
    // Reached only for a kind the switch does not list; 99 matches no expected result, so such a
    // case fails.
    return 99;
}

} // namespace

TEST(MessageBoxShortcuts, ResultOfEachWayOut)
{
    // Worked results: Yes 1, No -1, YesToAll 2, NoToAll -2. Title-bar close and Escape give 0. Ok
    // on an info or error box gives -1.
    const ShortcutCase cases[] = {
        {"question yes", MessageBoxKind::Question, Answer::Yes, 1},
        {"question no", MessageBoxKind::Question, Answer::No, -1},
        {"question title close", MessageBoxKind::Question, Answer::TitleClose, 0},
        {"question escape", MessageBoxKind::Question, Answer::Escape, 0},
        {"all yes", MessageBoxKind::QuestionAll, Answer::Yes, 1},
        {"all yes to all", MessageBoxKind::QuestionAll, Answer::YesToAll, 2},
        {"all no", MessageBoxKind::QuestionAll, Answer::No, -1},
        {"all no to all", MessageBoxKind::QuestionAll, Answer::NoToAll, -2},
        {"all escape", MessageBoxKind::QuestionAll, Answer::Escape, 0},
        {"info ok", MessageBoxKind::Info, Answer::Ok, -1},
        {"error ok", MessageBoxKind::Error, Answer::Ok, -1},
        {"error escape", MessageBoxKind::Error, Answer::Escape, 0},
    };
    for (const ShortcutCase& c : cases) {
        QPointer<MMessageBox> seen;
        // This must be armed before runKind, because exec() blocks; the answer is captured by
        // value, and seen is written through the reference.
        whenDialogShows<MMessageBox>([&seen, how = c.answer](MMessageBox* box) {
            seen = box;
            answer(box, how);
        });
        EXPECT_EQ(runKind(c.kind), c.expected) << c.name;
        EXPECT_TRUE(seen.isNull()) << c.name << ": the box must be gone once exec() returned";
    }
}

TEST(MessageBoxShortcuts, InfoAndErrorShortcutsReturnAfterOk)
{
    // These shortcuts return nothing, so the test passes as long as each call comes back.
    // Unanswered, the call would block.
    for (bool error : {false, true}) {
        whenDialogShows<MMessageBox>([](MMessageBox* box) { answer(box, Answer::Ok); });
        if (error)
            showErrorBox(QStringLiteral("Error"), QStringLiteral("It failed."));
        else
            showInfoBox(QStringLiteral("Info"), QStringLiteral("It worked."));
    }
    SUCCEED();
}

TEST(MessageBoxShortcuts, BurstOfClicksGivesTheFirstAnswerOnly)
{
    whenDialogShows<MMessageBox>([](MMessageBox* box) {
        QPushButton* yes = box->buttonBox()->button(QDialogButtonBox::Yes);
        QPushButton* no = box->buttonBox()->button(QDialogButtonBox::No);
        // Only the first click counts: the later No and Yes must not change the result from 1.
        yes->click();
        no->click();
        yes->click();
    });
    EXPECT_EQ(showQuestionBox(QStringLiteral("Q"), QStringLiteral("Twice?")), 1);
}

TEST(MessageBoxShortcuts, AnswererReplacesTheBoxes)
{
    QStringList asked;
    // The answerer stands in for every kind of box, showing none. It records titles in call order
    // and answers 1 to questions.
    setMessageBoxAnswererForTest([&asked](MessageBoxKind kind, const QString& title, const QString&) {
        asked << title;
        return kind == MessageBoxKind::Question ? 1 : 0;
    });
    EXPECT_EQ(showQuestionBox(QStringLiteral("Close"), QStringLiteral("Quit?")), 1);
    showErrorBox(QStringLiteral("Oops"), QString());
    // An empty function removes the hook, so later tests show real boxes again.
    setMessageBoxAnswererForTest({});
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Close"), QStringLiteral("Oops")}));
}

TEST(MessageBox, LongTextWrapsInsideTheFixedBox)
{
    QPointer<MMessageBox> box = new MMessageBox;
    // The text is eight repetitions of 60 'w' plus " word". Such long unbroken runs must wrap
    // inside the fixed 500x260 box, with the label at most 400 wide.
    box->setInfoMessage(QStringLiteral("Long"), QString(60, QLatin1Char('w')).append(QStringLiteral(" word")).repeated(8),
                        false);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.data(), 30000));
    EXPECT_EQ(box->size(), QSize(500, 260));
    EXPECT_TRUE(box->textLabel()->wordWrap());
    EXPECT_LE(box->textLabel()->width(), 400);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Long"));
    box->close();
}

TEST(BaseDialog, CloseButtonTypeAcceptsAndSignalsOnce)
{
    QPointer<MBaseDialog> dialog = new MBaseDialog;
    // Button type 2 labels the ok button "&Close". Two clicks must give one onBtnClick carrying 0,
    // exec() returns 1, and then the dialog deletes itself.
    dialog->setButtonType(2);
    EXPECT_EQ(dialog->okButton()->text(), QStringLiteral("&Close"));
    QSignalSpy clicks(dialog.data(), &MBaseDialog::onBtnClick);
    whenDialogShows<MBaseDialog>([](MBaseDialog* d) {
        d->okButton()->click();
        d->okButton()->click();
    });
    EXPECT_EQ(dialog->exec(), 1);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(dialog.isNull());
}

TEST(BaseDialog, ButtonTypesAddUpAndCancelGivesMinusOne)
{
    QPointer<MBaseDialog> dialog = new MBaseDialog;
    // Button types add up: after 3 and 4 all four buttons are present. isHidden is used because
    // the dialog is not shown yet. Cancel makes exec() return -1.
    dialog->setButtonType(3);
    dialog->setButtonType(4);
    for (QPushButton* button : {dialog->okButton(), dialog->cancelButton(), dialog->yesButton(), dialog->noButton()})
        EXPECT_FALSE(button->isHidden()) << button->text().toStdString();
    whenDialogShows<MBaseDialog>([](MBaseDialog* d) { d->cancelButton()->click(); });
    EXPECT_EQ(dialog->exec(), -1);
}

TEST(BaseDialog, ShownWithoutExecIsDeletedAfterItsAnswer)
{
    QPointer<MBaseDialog> dialog = new MBaseDialog;
    dialog->setButtonType(4);
    dialog->show();
    // No is clicked, then Yes, with no exec() running; the dialog must hide and then be deleted by
    // the event loop.
    dialog->noButton()->click();
    dialog->yesButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    QTRY_VERIFY(dialog.isNull());
}

TEST(BaseDialog, SecondCenterLayoutIsRefused)
{
    QPointer<MBaseDialog> dialog = new MBaseDialog;
    auto* first = new QLabel(QStringLiteral("first"));
    dialog->addCenterWidget(first);
    QLayout* before = dialog->centerPanel()->layout();
    auto* other = new QVBoxLayout;
    // LogCapture records the log so the refusal message can be found.
    LogCapture log;
    dialog->setCenterLayout(other);
    EXPECT_EQ(dialog->centerPanel()->layout(), before);
    EXPECT_TRUE(log.contains(QStringLiteral("CenterPanel had a layout.")));
    // The refused layout was never installed, so the test deletes it; deleting through the
    // QPointer is harmless if the dialog is already gone.
    delete other;
    delete dialog;
}
