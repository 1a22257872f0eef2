/*
 * Checks the duration dialog's fixed size, its mm:ss.zzz editor and the round trip through
 * setDuration and getDuration, then runs exec once per button, using whenDialogShows to act on the
 * dialog once it is on screen.
 */
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include "timeline/MSetDurationDlg.h"
#include "../widgets/DialogDriver.h"

namespace {

TEST(MSetDurationDlgTest, ShowsAndGivesBackMilliseconds)
{
    MSetDurationDlg dialog;
    EXPECT_EQ(dialog.size(), QSize(600, 280));
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(dialog.timeEdit()->displayFormat(), QStringLiteral("mm:ss.zzz"));
    const struct
    {
        qlonglong in;
        const char* shown;
        qlonglong out;
    } cases[] = {{5000, "00:05.000", 5000}, {180000, "02:00.000", 120000}, {10, "00:00.050", 50}};
    for (const auto& c : cases) {
        dialog.setDuration(c.in);
        EXPECT_EQ(dialog.timeEdit()->text(), QLatin1String(c.shown)) << c.in;
        EXPECT_EQ(dialog.getDuration(), c.out) << c.in;
    }
}

TEST(MSetDurationDlgTest, Results)
{
    const struct
    {
        const char* press;
        int result;
    } cases[] = {{"apply", 5}, {"ok", 1}, {"cancel", -1}};
    for (const auto& c : cases) {
        // Each dialog is made with new and deleted by hand, because WA_DeleteOnClose is off, so it
        // can still be read after exec returns.
        auto* dialog = new MSetDurationDlg;
        dialog->setDuration(3000);
        const QString press = QLatin1String(c.press);
        // The button name is captured by value, because the callback runs later inside the event
        // loop that exec starts.
        whenDialogShows<MSetDurationDlg>([press](MSetDurationDlg* shown) {
            // The editor is set to 7.25 s before any button is pressed, so getDuration is expected
            // to give 7250 whichever button closed the dialog, cancel included.
            shown->timeEdit()->setTime(QTime(0, 0, 7, 250));
            if (press == QLatin1String("apply"))
                shown->applyToAllButton()->click();
            else if (press == QLatin1String("ok"))
                shown->okButton()->click();
            else
                shown->cancelButton()->click();
        });
        EXPECT_EQ(dialog->exec(), c.result) << c.press;
        EXPECT_EQ(dialog->getDuration(), 7250) << "the dialog outlives exec";
        delete dialog;
    }
}

} // namespace
