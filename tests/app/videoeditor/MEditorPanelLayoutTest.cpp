#include "EditorPanelFixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QLabel>

// The tool pages on a small screen: in the height a 1280 x 720 screen leaves the panel, no
// caption, button, box or list of a page lies over another or is cut.

namespace {

// The controls a user reads or works, visible on `page`, with their places on it.
QList<QPair<QWidget*, QRect>> controlsOf(QWidget* page)
{
    QList<QPair<QWidget*, QRect>> controls;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page))
            continue;
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool control = (label && !label->text().isEmpty()) || qobject_cast<QAbstractButton*>(widget)
            || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractSlider*>(widget)
            || qobject_cast<QComboBox*>(widget) || qobject_cast<QListView*>(widget);
        // The parts of a compound control (a combo's list, a spin box's editor) are its own.
        bool inner = false;
        for (QWidget* up = widget->parentWidget(); up && up != page && !inner; up = up->parentWidget())
            inner = qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QListView*>(up);
        if (control && !inner)
            controls.append({widget, QRect(widget->mapTo(page, QPoint(0, 0)), widget->size())});
    }
    return controls;
}

QString describe(QWidget* widget, const QRect& place)
{
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    const QString text = label ? label->text() : button ? button->text() : widget->objectName();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

} // namespace

TEST_F(MEditorPanelTest, ToolPagesNeitherOverlapNorCutTheirControlsOnASmallScreen)
{
    panel->setGeometry(0, 0, 1280, 520);
    load(clip());
    ASSERT_TRUE(panel->hasVideo());
    for (const auto& [mode, name] : {std::pair{1, "crop"}, {0, "effect"}, {3, "subtitle"}, {4, "watermark"},
                                     {5, "music"}}) {
        panel->setMode(mode);
        if (mode == 4)
            addTextWatermarkButton()->click(); // its options show with a watermark
        if (mode == 5) {
            fileAnswers.append(tone());
            addMusicButton()->click();
        }
        QCoreApplication::processEvents();
        MPanel* shown = page(name);
        ASSERT_EQ(panel->shownPage(), shown) << name;
        const QList<QPair<QWidget*, QRect>> controls = controlsOf(shown);
        EXPECT_FALSE(controls.isEmpty()) << name;
        for (int i = 0; i < controls.size(); ++i) {
            const auto& [widget, place] = controls.at(i);
            EXPECT_TRUE(shown->rect().contains(place)) << name << ": cut off: " << qPrintable(describe(widget, place));
            // Controls of a fixed height (picture buttons, the record lists) are sized on purpose.
            if (widget->minimumHeight() != widget->maximumHeight())
                EXPECT_GE(place.height(), widget->minimumSizeHint().height())
                    << name << ": squeezed: " << qPrintable(describe(widget, place));
            for (int j = i + 1; j < controls.size(); ++j) {
                const auto& [other, otherPlace] = controls.at(j);
                if (widget->isAncestorOf(other) || other->isAncestorOf(widget))
                    continue;
                EXPECT_FALSE(place.intersects(otherPlace))
                    << name << ": " << qPrintable(describe(widget, place)) << " lies over "
                    << qPrintable(describe(other, otherPlace));
            }
        }
    }
}
