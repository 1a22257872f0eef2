/*
 * Builds a button from two labels, a picture and a caption, and switches among three looks by
 * rewriting their style sheets. setImages records the pictures and shows the normal look, hovering
 * and setChecked show the checked picture, and setButtonEnabled shows the disabled one. Every look
 * change goes through applyLook and showPicture. At a scale of 1 the picture is set as a
 * background image; at any other scale a scaled pixmap, cached per file and scale, is put into the
 * label.
 */
#include "shell/MImageButton.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPixmapCache>

#include "shell/SharedUtils.h"

namespace {
// The leading blank of some looks is kept: the style texts are compared by owners' tests.
const QString kIconStyle = QStringLiteral("background-image: url(%1);");
const QString kIconStyleBlank = QStringLiteral(" background-image: url(%1);");
const QString kTextStyle = QStringLiteral("color:%1;");

// The picture at the widgets' scale: the skin is drawn for 100 dpi, and at a larger scale the
// pictures grow with the text beside them.
QPixmap scaledPicture(const QString& image, double scale)
{
    const QString key = QStringLiteral("MImageButton:%1@%2").arg(image).arg(scale);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap(image);
    // A file that does not load stays a null pixmap and is not scaled.
    if (!picture.isNull())
        picture = picture.scaled(picture.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, picture);
    return picture;
}

bool atUnitScale()
{
    // qFuzzyCompare rather than ==, so a computed scale that lands a hair away from 1 still counts
    // as unit scale.
    return qFuzzyCompare(uiScale(), 1.0);
}
} // namespace

MImageButton::MImageButton(int type, int hSpacing, int vSpacing, QWidget* parent)
    : MBaseWidget(parent)
    , m_type(type)
{
    m_iconLabel = new QLabel(this);
    m_textLabel = new QLabel(this);
    // The picture label is 32 pixels square at scale 1 (48 at 1.5); setIconSize later changes one
    // of its sides.
    const int iconSide = int(32 * uiScale());
    m_iconLabel->setFixedSize(iconSide, iconSide);

    // Type 1 puts the picture over the caption with vSpacing between them; other types put them
    // side by side with hSpacing. In both cases a stretch at each end centres the pair.
    if (m_type == 1) {
        m_iconLabel->setAlignment(Qt::AlignCenter);
        m_textLabel->setAlignment(Qt::AlignCenter);
        QBoxLayout* layout = getLayout(2);
        layout->addStretch(1);
        layout->addWidget(m_iconLabel);
        layout->addSpacing(vSpacing);
        layout->addWidget(m_textLabel);
        layout->addStretch(1);
    } else {
        m_iconLabel->setAlignment(Qt::AlignRight | Qt::AlignHCenter | Qt::AlignVCenter);
        m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignVCenter);
        QBoxLayout* layout = getLayout(1);
        layout->addStretch(1);
        layout->addWidget(m_iconLabel);
        layout->addSpacing(hSpacing);
        layout->addWidget(m_textLabel);
        layout->addStretch(1);
    }

    // Only type 1 follows resizes: both labels take the full width, so the centred picture and
    // caption stay in the middle of the button.
    connect(this, &MBaseWidget::onResize, this, [this](int width, int) {
        if (m_type != 1)
            return;
        m_textLabel->setFixedWidth(width);
        m_iconLabel->setFixedWidth(width);
    });
    // Made before any owner can connect, so the button is checked when the owners' slots run.
    connect(this, &MBaseWidget::clicked, this, [this] { setChecked(true); });

    // The picture, when shown as a background image, is drawn once and centred in its label
    // instead of being tiled.
    setStyleSheet(
        QStringLiteral("MImageButton>QLabel{ background-repeat:no-repeat; background-position:center center;}"));
}

MImageButton::MImageButton(int type, QWidget* parent)
    : MImageButton(type, int(6 * uiScale()), int(6 * uiScale()), parent)
{
}

void MImageButton::setImages(const QString& normalImage, const QString& checkedImage, const QString& text,
                             const QString& disabledImage)
{
    m_normalImage = normalImage;
    m_checkedImage = checkedImage.isEmpty() ? normalImage : checkedImage;
    m_disabledImage = disabledImage.isEmpty() ? normalImage : disabledImage;

    m_textLabel->setStyleSheet(kTextStyle.arg(normalTextColor));
    m_textLabel->setText(text);

    showPicture(kIconStyle, m_normalImage);
    // The label is sized from the file's own size times uiScale plus 4, which matches the pixmap
    // scaledPicture draws. For example, a 24 × 24 file at 1.5 gives 40 × 40; setIconSize keeps the
    // height for type 1 and the width for other types.
    const QPixmap picture(m_normalImage);
    if (!picture.isNull())
        setIconSize(int(picture.width() * uiScale()) + 4, int(picture.height() * uiScale()) + 4);
    m_iconLabel->repaint();
}

void MImageButton::setIconSize(int width, int height)
{
    if (m_type == 1) {
        if (height > 0)
            m_iconLabel->setFixedHeight(height);
    } else if (width > 0) {
        m_iconLabel->setFixedWidth(width);
    }
}

void MImageButton::showPicture(const QString& iconStyle, const QString& image)
{
    // At unit scale the picture is a style-sheet background. Otherwise the style sheet is cleared
    // so no background is drawn under the pixmap, and the pixmap is centred in the label.
    if (atUnitScale()) {
        m_iconLabel->setStyleSheet(iconStyle.arg(image));
        return;
    }
    m_iconLabel->setStyleSheet(QString());
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_iconLabel->setPixmap(scaledPicture(image, uiScale()));
}

void MImageButton::applyLook(const QString& iconStyle, const QString& image, const QString& color)
{
    showPicture(iconStyle, image);
    m_textLabel->setStyleSheet(kTextStyle.arg(color));
    m_iconLabel->repaint();
}

void MImageButton::setChecked(bool checked)
{
    if (!isEnabled())
        return;
    m_checked = checked;
    if (checked)
        applyLook(kIconStyleBlank, m_checkedImage, checkedTextColor);
    else
        applyLook(kIconStyleBlank, m_normalImage, normalTextColor);
}

void MImageButton::setButtonEnabled(bool enabled)
{
    setEnabled(enabled);
    if (m_checked)
        return;
    m_iconLabel->setEnabled(enabled);
    m_textLabel->setEnabled(enabled);
    if (enabled)
        applyLook(kIconStyleBlank, m_normalImage, normalTextColor);
    else
        applyLook(kIconStyle, m_disabledImage, disabledTextColor);
}

void MImageButton::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled())
        return;
    // Only the left button emits clicked, and the constructor's connection on that signal checks
    // the button; every press is then passed on to QWidget.
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QWidget::mousePressEvent(e);
}

void MImageButton::enterEvent(QEvent* e)
{
    QWidget::enterEvent(e);
    // Hovering shows the checked picture and colour; leaving restores the normal look unless the
    // button is checked.
    if (isEnabled())
        applyLook(kIconStyleBlank, m_checkedImage, checkedTextColor);
}

void MImageButton::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (isEnabled() && !m_checked)
        applyLook(kIconStyle, m_normalImage, normalTextColor);
}

void MImageButton::paintEvent(QPaintEvent* e)
{
    MBaseWidget::paintEvent(e);
}
