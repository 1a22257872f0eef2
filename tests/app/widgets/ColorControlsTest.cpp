/*
 * Exercises the colour controls: the colour button with its swatch and QColorDialog, the grid
 * picker inside its drop-down combo, and the value-based colour combo. Modal dialogs are driven by
 * whenDialogShows, which runs a callback on the next dialog of the given type so the blocking call
 * returns inside the test. Picker checks rely on the grid's cell geometry, with the #aa007f cell
 * at (17, 17) sized 13x13.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "DialogDriver.h"
#include "shell/MColorButton.h"
#include "shell/MColorCombox.h"
#include "shell/MColorSelecter.h"
#include "shell/MColorSelecterComboBox.h"

TEST(ColorButton, SwatchAndCancel)
{
    MColorButton button;
    // The default colour is (250, 250, 250), shown as #fafafa.
    EXPECT_EQ(button.getColor(), QColor(250, 250, 250));
    EXPECT_EQ(button.swatch()->styleSheet(), QStringLiteral("border-radius:2px; background-color:#fafafa;"));

    button.setColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(button.getColor().alpha(), 128);
    // The style sheet drops alpha: a half-transparent red still shows as #ff0000.
    EXPECT_EQ(button.swatch()->styleSheet(), QStringLiteral("border-radius:2px; background-color:#ff0000;"));
    // An invalid colour does not leave the button holding an invalid value.
    button.setColor(QColor());
    EXPECT_TRUE(button.getColor().isValid());

    QSignalSpy changes(&button, &MColorButton::currentColorChanged);
    // Cancelling still emits currentColorChanged, carrying the old colour.
    whenDialogShows<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    button.swatch()->click();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QColor>(), QColor(255, 0, 0, 128)) << "cancel reports the unchanged colour";

    whenDialogShows<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(0, 128, 0));
        dialog->accept();
    });
    button.swatch()->click();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(button.getColor(), QColor(0, 128, 0));
}

TEST(ColorSelecter, GridGeometryAndPicks)
{
    MColorSelecterComboBox combo;
    MColorSelecter* picker = combo.picker();
    EXPECT_EQ(picker->size(), QSize(122, 115));
    EXPECT_EQ(MColorSelecter::paletteNames().size(), 48);
    EXPECT_EQ(picker->cellRect(QStringLiteral("#aa007f")), QRect(17, 17, 13, 13));

    QSignalSpy picks(picker, &MColorSelecter::CurrentColorChanged);
    picker->show();
    // (20, 20) lies inside the #aa007f cell; (16, 20) is in the gap just left of it, since the
    // cell starts at x 17.
    for (const QPoint& at : {QPoint(20, 20), QPoint(16, 20)}) {
        QMouseEvent move(QEvent::MouseMove, at, picker->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picker, &move);
    }
    EXPECT_EQ(picker->highlight(), QRect(17, 17, 13, 13)) << "the gap keeps the last highlight";
    // A press in the gap emits nothing and keeps the picker open; a press in a cell emits its
    // colour and hides the picker.
    QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, QPoint(16, 20));
    EXPECT_EQ(picks.size(), 0) << "a press on a gap picks nothing";
    EXPECT_TRUE(picker->isVisible());
    QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).at(0).value<QColor>(), QColor(QStringLiteral("#aa007f")));
    EXPECT_FALSE(picker->isVisible());
}

TEST(ColorSelecter, DropDownRunsThePickerAgainAndAgain)
{
    MColorSelecterComboBox combo;
    combo.show();
    EXPECT_EQ(combo.size(), QSize(60, 20));
    // The drop button fills the rightmost 20 px of the 60x20 combo.
    EXPECT_EQ(combo.dropButton()->geometry(), QRect(40, 0, 20, 20));
    QSignalSpy chosen(&combo, &MColorSelecterComboBox::CurrentColorChanged);
    for (const char* name : {"#ff0000", "#0055ff"}) {
        // Each press on the combo opens the picker again; the callback presses the centre of the
        // named cell.
        whenDialogShows<MColorSelecter>([name](MColorSelecter* picker) {
            QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier,
                              picker->cellRect(QString::fromLatin1(name)).center());
        });
        QTest::mousePress(&combo, Qt::LeftButton);
        EXPECT_EQ(combo.color(), QColor(QString::fromLatin1(name)));
        // After a pick the combo holds that colour and the drop button is unchecked, ready for the
        // next run.
        EXPECT_FALSE(combo.dropButton()->isChecked());
    }
    EXPECT_EQ(chosen.size(), 2);
}

TEST(ColorCombox, FindsEntriesByValue)
{
    MColorCombox combo;
    QSignalSpy changes(&combo, &MColorCombox::currentColorChanged);
    combo.setColor(QColor(QStringLiteral("blue")));
    // Setting a colour selects the entry whose data equals it; a colour with no entry, such as (1,
    // 2, 3), falls back to index 0.
    EXPECT_EQ(combo.comboBox()->currentData().value<QColor>(), QColor(Qt::blue));
    combo.setColor(QColor(1, 2, 3));
    EXPECT_EQ(combo.comboBox()->currentIndex(), 0);
    EXPECT_FALSE(changes.isEmpty());
}
