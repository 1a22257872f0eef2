/*
 * Tests MImageButton's clicks, its check state and the stylesheets it sets on its icon and text
 * labels. The fixture writes a 48x40 red PNG into a temporary directory as the normal picture. The
 * checked picture tool_on.png is only named and never written. Every button is a child of m_host,
 * so the fixture cleans them up. Tests send presses and Enter/Leave events and then compare exact
 * stylesheet strings.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "shell/MImageButton.h"

namespace {

class ImageButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_picture = m_dir.filePath(QStringLiteral("tool.png"));
        QImage image(48, 40, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_picture));
    }

    // The type argument selects the layout: PictureSizesTheIconLabel calls type 1 "above" and type
    // 0 "beside". The fourth image is left empty, which means there is no disabled picture.
    MImageButton* makeButton(int type)
    {
        auto* button = new MImageButton(type, &m_host);
        button->setImages(m_picture, m_dir.filePath(QStringLiteral("tool_on.png")), QStringLiteral("Tool"), QString());
        return button;
    }

    static QString iconStyle(MImageButton* button) { return button->iconLabel()->styleSheet(); }
    static QString textStyle(MImageButton* button) { return button->textLabel()->styleSheet(); }

    QTemporaryDir m_dir;
    QString m_picture;
    // Declared last, so it is destroyed first and deletes the buttons before the temporary
    // directory is removed.
    QWidget m_host;
};

} // namespace

TEST_F(ImageButtonTest, LeftPressChecksAndClicksEveryTime)
{
    MImageButton* button = makeButton(1);
    QSignalSpy clicks(button, &MBaseWidget::clicked);
    bool checkedWhenOwnerRan = false;
    // This handler runs during the clicked emission, so it shows whether the button was already
    // checked when its owner is told.
    QObject::connect(button, &MBaseWidget::clicked, [&] { checkedWhenOwnerRan = button->isChecked(); });

    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_TRUE(checkedWhenOwnerRan);
    EXPECT_EQ(textStyle(button), QStringLiteral("color:#92b6ff;"));
    // A second left press clicks again but does not uncheck; a right press neither clicks nor
    // changes anything.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_TRUE(button->isChecked());

    QTest::mousePress(button, Qt::RightButton);
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(ImageButtonTest, LooksFollowHoverCheckAndEnable)
{
    MImageButton* button = makeButton(0);
    const QString normal = QStringLiteral("background-image: url(%1);").arg(m_picture);
    // The checked look has a leading space, and the comparisons are exact, so that space must be
    // kept.
    const QString checked = QStringLiteral(" background-image: url(%1);").arg(m_dir.filePath(QStringLiteral("tool_on.png")));
    EXPECT_EQ(iconStyle(button), normal);
    EXPECT_EQ(textStyle(button), QStringLiteral("color:#fefefe;"));

    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // Hovering shows the checked picture even on an unchecked button.
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(iconStyle(button), checked);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(iconStyle(button), normal) << "an unchecked button returns to normal";

    button->setChecked(true);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(iconStyle(button), checked) << "a checked button keeps its look";

    // When disabled while checked, the button keeps the checked look and its labels stay enabled.
    button->setButtonEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->textLabel()->isEnabledTo(button)) << "checked: labels stay enabled";
    EXPECT_EQ(iconStyle(button), checked);

    button->setChecked(false);
    EXPECT_TRUE(button->isChecked()) << "a disabled button ignores setChecked";

    // It is re-enabled first so setChecked(false) takes effect, then disabled while unchecked. It
    // then shows the normal picture with grey text and disabled labels.
    button->setButtonEnabled(true);
    button->setChecked(false);
    button->setButtonEnabled(false);
    EXPECT_EQ(iconStyle(button), normal) << "no disabled picture: falls back to the normal one";
    EXPECT_EQ(textStyle(button), QStringLiteral("color:#50535d;"));
    EXPECT_FALSE(button->textLabel()->isEnabledTo(button));

    QSignalSpy clicks(button, &MBaseWidget::clicked);
    // A disabled button emits no click. After re-enabling, one left press checks it again.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 0);
    button->setButtonEnabled(true);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
}

TEST_F(ImageButtonTest, PictureSizesTheIconLabel)
{
    MImageButton* above = makeButton(1);
    // The expected sizes come from the 48x40 picture. Once the host is shown, resizing the button
    // stretches both labels to its width.
    EXPECT_EQ(above->iconLabel()->height(), 44);
    m_host.show();
    above->resize(120, 90);
    EXPECT_EQ(above->iconLabel()->width(), 120);
    EXPECT_EQ(above->textLabel()->width(), 120);

    MImageButton* beside = makeButton(0);
    EXPECT_EQ(beside->iconLabel()->width(), 52);
    EXPECT_EQ(beside->iconLabel()->height(), 32);
}

TEST_F(ImageButtonTest, MissingPictureKeepsTheLabelSize)
{
    // Built without images, so the size checked is the label's initial size. A picture that does
    // not load must leave it unchanged.
    auto* button = new MImageButton(1, &m_host);
    const QSize before = button->iconLabel()->size();
    button->setImages(m_dir.filePath(QStringLiteral("missing.png")), QString(), QStringLiteral("Gone"), QString());
    EXPECT_EQ(button->iconLabel()->size(), before);
    button->setImages(QString(), QString(), QString(), QString());
    // Empty paths still produce the rule, with an empty url().
    EXPECT_EQ(iconStyle(button), QStringLiteral("background-image: url();"));
}
