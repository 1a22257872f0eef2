/*
 * Checks the rules the base property page keeps for its connection to the item it shows, for
 * reloads, and for the signal it sends to the window. A counting subclass replaces the per-kind
 * reload, so each test can see how often the item's change signal reaches the page and whether an
 * item was shown at that moment. Two tests use real pages instead. One checks that the loading
 * guard blocks writes to the item. The other checks that the item pointer survives a queued
 * delivery.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "editor/MAudioProperty.h"
#include "editor/MBaseProperty.h"
#include "editor/MFilterProperty.h"
#include "project/MItemData.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"

namespace {

// A page that counts its reloads and follows the base contract for everything else.
class CountingProperty : public MBaseProperty
{
public:
    using MBaseProperty::MBaseProperty;

    // Every call is counted, but only calls made while an item is shown count as loads.
    void getValue() override
    {
        ++calls;
        if (imageData)
            ++loads;
    }

    // Sets the shown item and track itself, then lets the base connect to the item's change
    // signal.
    void show(MItemData* item)
    {
        imageData = item;
        traceType = TraceTypeMain;
        MBaseProperty::setImageData(item, TraceTypeMain);
    }

    int calls = 0;
    int loads = 0;
};

} // namespace

TEST(MBaseProperty, AnItemShownTwiceReloadsOncePerChange)
{
    CountingProperty page(nullptr);
    MItemData item;
    page.show(&item);
    page.show(&item);
    emit item.valuedChanged(QStringLiteral("volume"));
    EXPECT_EQ(page.loads, 1);
    // disconnect succeeds only while a connection exists, so true and then false proves that
    // showing the same item twice connects once.
    EXPECT_TRUE(QObject::disconnect(&item, SIGNAL(valuedChanged(QString)), &page, SLOT(getValue())));
    EXPECT_FALSE(QObject::disconnect(&item, SIGNAL(valuedChanged(QString)), &page, SLOT(getValue())))
        << "exactly one connection";
}

TEST(MBaseProperty, EarlierItemsReloadTheItemShownNowAndNothingWhenNoneIsShown)
{
    CountingProperty page(nullptr);
    MItemData first;
    MItemData second;
    page.show(&first);
    page.show(&second);
    // The first item's connection remains after the second is shown, so its change reloads the
    // page, which then loads the second item.
    emit first.valuedChanged(QString());
    EXPECT_EQ(page.loads, 1) << "a change of an earlier item reloads the page";

    page.imageData = nullptr;
    emit first.valuedChanged(QString());
    emit second.valuedChanged(QString());
    // One earlier call plus the two emits gives 3 calls, and no load happens while imageData is
    // null.
    EXPECT_EQ(page.calls, 3);
    EXPECT_EQ(page.loads, 1) << "nothing is loaded while no item is shown";
}

TEST(MBaseProperty, NullItemMakesNoConnection)
{
    CountingProperty page(nullptr);
    page.show(nullptr);
    EXPECT_EQ(page.getData(), nullptr);
}

TEST(MBaseProperty, ChangeWhileLoadingWritesNothingButStillReports)
{
    MAudioProperty page(nullptr);
    MItemData item;
    item.volume = 70;
    page.setImageData(&item, TraceTypeMain);
    QSignalSpy changed(&page, &MBaseProperty::propertyChangedSignal);
    QSignalSpy itemChanged(&item, &MItemData::valuedChanged);

    // With the loading flag set, a slider move leaves the item untouched, but the page still emits
    // propertyChangedSignal with the item pointer.
    page.loading = true;
    page.volumeBar->slider()->setValue(20);
    EXPECT_EQ(item.volume, 70);
    EXPECT_EQ(itemChanged.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<MItemData*>(), &item);
}

TEST(MBaseProperty, ItemPointerIsKnownToStringConnections)
{
    MFilterProperty page(nullptr);
    EXPECT_NE(QMetaType::type("MItemData*"), int(QMetaType::UnknownType));
    // A queued connection copies its arguments through the meta-type system.
    QObject receiver;
    MItemData item;
    MItemData* received = nullptr;
    // A queued connection delivers only after processEvents, and only if MItemData* is a
    // registered meta type.
    QObject::connect(&page, &MBaseProperty::propertyChangedSignal, &receiver,
                     [&](MItemData* data) { received = data; }, Qt::QueuedConnection);
    page.setImageData(&item, TraceTypeMain);
    page.toggleChanged(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(received, &item);
}
