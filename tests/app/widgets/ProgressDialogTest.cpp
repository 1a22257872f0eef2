/*
 * Tests MProgressDlg and MLoadingDlg. Each test gets a fresh dialog through a QPointer; TearDown
 * removes any test answerer and deletes the dialog, which does nothing if it already went away.
 * The tests cover the bar value, the count or percent text, a total of zero, an exec() that does
 * not block, shrinking the height when cancel is hidden, and the cancel flow. In that flow a
 * confirming message box is answered either by whenDialogShows or by the answerer hook.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "DialogDriver.h"
#include "shell/MLoadingDlg.h"
#include "shell/MMessageBox.h"
#include "shell/MProgressDlg.h"
#include "shell/MTitleBar.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

struct ProgressCase
{
    int total;
    int done;
    int bar;
    const char* count;
    const char* percent;
};

class ProgressDialogTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        setMessageBoxAnswererForTest({});
        delete m_dialog;
    }
    // Made when the fixture is built, before SetUp, so each test starts from defaults.
    QPointer<MProgressDlg> m_dialog = new MProgressDlg;
};

} // namespace

TEST_F(ProgressDialogTest, FreshDialog)
{
    // A fresh dialog has a total of 100, a bar running from 1 to 100, an empty title and a hidden
    // count label.
    EXPECT_EQ(m_dialog->total(), 100);
    EXPECT_TRUE(m_dialog->titleLabel()->text().isEmpty());
    EXPECT_TRUE(m_dialog->countLabel()->isHidden());
    EXPECT_EQ(m_dialog->progressBar()->minimum(), 1);
    EXPECT_EQ(m_dialog->progressBar()->maximum(), 100);
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Import Media Files..."));
    m_dialog->setProgress(40);
    EXPECT_EQ(m_dialog->progressBar()->value(), 40);
}

TEST_F(ProgressDialogTest, BarAndCountLine)
{
    // The bar shows done * 100 / total, truncated: 3 of 12 gives 25 and 2 of 3 gives 66. The label
    // shows "done/total", or the same percentage with a % sign when percent display is on.
    const ProgressCase cases[] = {
        {12, 3, 25, "3/12", "25%"},
        {3, 2, 66, "2/3", "66%"},
        {100, 100, 100, "100/100", "100%"},
        {7, 7, 100, "7/7", "100%"},
    };
    for (const ProgressCase& c : cases) {
        m_dialog->setPercentVisible(false);
        m_dialog->setProgressMax(c.total);
        m_dialog->setProgress(c.done);
        EXPECT_EQ(m_dialog->progressBar()->value(), c.bar) << c.count;
        EXPECT_EQ(m_dialog->countLabel()->text(), QString::fromLatin1(c.count));
        m_dialog->setPercentVisible(true);
        // setProgress is called again after switching to percent, because the label changes only
        // when progress is set.
        m_dialog->setProgress(c.done);
        EXPECT_EQ(m_dialog->countLabel()->text(), QString::fromLatin1(c.percent));
        EXPECT_TRUE(m_dialog->countLabel()->isVisibleTo(m_dialog));
    }
}

TEST_F(ProgressDialogTest, TotalOfZero)
{
    m_dialog->setProgress(30);
    // With a total of 0, setProgress is ignored, so both finished() and the bar stay at 30.
    m_dialog->setProgressMax(0);
    m_dialog->setProgress(5);
    EXPECT_EQ(m_dialog->finished(), 30) << "ignored while the total is 0";
    EXPECT_EQ(m_dialog->progressBar()->value(), 30);

    m_dialog->setPercentVisible(true);
    // progress() with all zeros must not divide by zero; it shows "0%" and puts the text into the
    // title label.
    m_dialog->progress(0, 0, 0, QStringLiteral("Nothing to do"));
    EXPECT_EQ(m_dialog->countLabel()->text(), QStringLiteral("0%"));
    EXPECT_EQ(m_dialog->titleLabel()->text(), QStringLiteral("Nothing to do"));
}

TEST_F(ProgressDialogTest, ExecOnlyShows)
{
    // exec() runs no nested loop here: it shows the dialog and returns 0 at once, so no driver is
    // needed.
    EXPECT_EQ(m_dialog->exec(), 0);
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(ProgressDialogTest, HidingCancelLowersTheDialogEachTime)
{
    const int height = m_dialog->height();
    // Two hides in a row lower the dialog by 40 in total, and showing cancel again does not
    // restore the height. Fifty further hides must never take the height below zero.
    m_dialog->setCancelVisible(false);
    m_dialog->setCancelVisible(false);
    EXPECT_EQ(m_dialog->height(), height - 40);
    m_dialog->setCancelVisible(true);
    EXPECT_EQ(m_dialog->height(), height - 40);
    for (int i = 0; i < 50; ++i)
        m_dialog->setCancelVisible(false);
    EXPECT_GE(m_dialog->height(), 0);
}

TEST_F(ProgressDialogTest, DeclinedCancelKeepsTheWorkRunning)
{
    m_dialog->show();
    QSignalSpy cancels(m_dialog.data(), &MProgressDlg::cancelSignal);
    for (const char* how : {"No", "Escape"}) {
        // Each click opens a new confirmation box, so the driver is armed again on every pass.
        // Answering No or Escape must leave the dialog shown with no signal.
        whenDialogShows<MMessageBox>([how](MMessageBox* box) {
            if (qstrcmp(how, "No") == 0)
                box->buttonBox()->button(QDialogButtonBox::No)->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        m_dialog->cancelTaskButton()->click();
        EXPECT_EQ(cancels.size(), 0) << how;
        ASSERT_FALSE(m_dialog.isNull());
        EXPECT_TRUE(m_dialog->isVisible()) << how;
    }
}

TEST_F(ProgressDialogTest, ConfirmedCancelSignalsOnceThenGoes)
{
    m_dialog->show();
    QSignalSpy cancels(m_dialog.data(), &MProgressDlg::cancelSignal);
    bool visibleAtSignal = false;
    QObject::connect(m_dialog.data(), &MProgressDlg::cancelSignal, [&] { visibleAtSignal = m_dialog->isVisible(); });
    whenDialogShows<MMessageBox>([](MMessageBox* box) { box->buttonBox()->button(QDialogButtonBox::Yes)->click(); });
    // Yes emits cancelSignal while the dialog is still visible. A second click emits nothing more,
    // and the dialog is then deleted.
    m_dialog->cancelTaskButton()->click();
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_TRUE(visibleAtSignal) << "the signal comes before the dialog is accepted";
    m_dialog->cancelTaskButton()->click();
    EXPECT_EQ(cancels.size(), 1);
    QTRY_VERIFY(m_dialog.isNull());
}

TEST_F(ProgressDialogTest, DialogDeletedWhileTheQuestionIsOpen)
{
    m_dialog->show();
    bool signalled = false;
    QObject::connect(m_dialog.data(), &MProgressDlg::cancelSignal, [&] { signalled = true; });
    // The answerer deletes the dialog while its confirmation is pending. cancelImport must then
    // stop without emitting, and TearDown's delete finds a null pointer.
    setMessageBoxAnswererForTest([this](MessageBoxKind, const QString&, const QString&) {
        delete m_dialog;
        return 1;
    });
    m_dialog->cancelImport();
    EXPECT_TRUE(m_dialog.isNull());
    EXPECT_FALSE(signalled);
}

TEST(LoadingDialog, ShowsItsTextWithoutTitleBarOrButtons)
{
    QPointer<MLoadingDlg> box = new MLoadingDlg(QStringLiteral("Loading..."));
    box->show();
    // The loading box has a fixed size of 300x100. It shows its text without a visible title bar
    // or any of the four buttons, and it deletes itself once closed.
    EXPECT_EQ(box->size(), QSize(300, 100));
    EXPECT_EQ(box->textLabel()->text(), QStringLiteral("Loading..."));
    EXPECT_FALSE(box->titleBar()->isVisible());
    for (QPushButton* button : {box->okButton(), box->cancelButton(), box->yesButton(), box->noButton()})
        EXPECT_FALSE(button->isVisible());
    box->close();
    QTRY_VERIFY(box.isNull());
}
