/*
 * Checks the filter page, which has no parameters: its fixed label and Ok button, and that it
 * holds an item only until Ok without following that item's changes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "editor/MFilterProperty.h"
#include "project/MItemData.h"

TEST(MFilterProperty, ShowsItsTextAndOkClosesWithoutItem)
{
    MFilterProperty page(nullptr);
    page.resize(900, 500);
    page.show();
    EXPECT_EQ(page.emptyLabel->text(), QStringLiteral("No parameters"));
    EXPECT_EQ(page.emptyLabel->objectName(), QStringLiteral("LabelEmpty"));
    EXPECT_EQ(page.okButton->objectName(), QStringLiteral("BtnNormal"));
    EXPECT_EQ(page.okButton->size(), QSize(100, 25));

    MItemData item;
    page.setImageData(&item, TraceTypeFilter);
    EXPECT_EQ(page.getData(), &item);
    // The track passed in is stored as given.
    EXPECT_EQ(page.traceType, 4);
    QSignalSpy closed(&page, &MBaseProperty::closeSignal);
    QTest::mouseClick(page.okButton, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(page.getData(), nullptr);
}

TEST(MFilterProperty, FollowsNoItemChanges)
{
    MFilterProperty page(nullptr);
    MItemData item;
    // Unlike the other pages, showing an item connects nothing to the item's change signal.
    page.setImageData(&item, TraceTypeMain);
    // disconnect reports whether there was a connection to cut.
    EXPECT_FALSE(QObject::disconnect(&item, SIGNAL(valuedChanged(QString)), &page, SLOT(getValue())));
    // A null item is accepted and leaves no item shown.
    page.setImageData(nullptr, TraceTypeMain);
    EXPECT_EQ(page.getData(), nullptr);
}
