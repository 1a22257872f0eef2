/*
 * Implements a watermark that is dragged and resized over a video picture. A label shows either
 * the record's text in its font and colour or, through an event filter that takes over the label's
 * painting, a loaded picture faded by withOpacity. applyInfo takes each record the settings dialog
 * sends, restyles the label and copies the record, with the current position, into the owned info
 * record. It then signals contentChanged. Dragging keeps the press point under the cursor and
 * holds the widget inside its parent. The close button shows on hover and asks the host to remove
 * the widget.
 */
#include "editor/MWaterMark.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>

#include "editor/MWaterMarkSetting.h"

namespace {

// Side of the square close button in pixels. The resize handler reuses the button's width as its
// height.
constexpr int kCloseSize = 16;

} // namespace

MWaterMark::MWaterMark(int width, int height, QWidget* parent)
    : MBaseWidget(parent)
{
    setTranslucent(false);
    setObjectName(QStringLiteral("MWaterMark"));
    resize(width, height);
    // A sub-window is what the size grips resize.
    setWindowFlags(Qt::SubWindow);

    QBoxLayout* layout = getLayout(Qt::Vertical);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    label = new QLabel(QStringLiteral("WaterMark"), this);
    label->setObjectName(QStringLiteral("txtWaterMark"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* grips = new QHBoxLayout;
    auto* leftGrip = new QSizeGrip(this);
    leftGrip->setFixedSize(8, 8);
    auto* rightGrip = new QSizeGrip(this);
    rightGrip->setFixedSize(8, 8);
    grips->addWidget(leftGrip);
    grips->addStretch(1);
    grips->addWidget(rightGrip);
    layout->addLayout(grips);

    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("btnImgCloseOnItem"));
    closeButton->setFlat(true);
    closeButton->setFixedSize(kCloseSize, kCloseSize);
    // Three pixels in from the right edge: with a width of 200 the button sits at x 181.
    closeButton->move(width - kCloseSize - 3, 2);
    // Reparented onto the label so it is drawn above the label. From here on its coordinates are
    // the label's.
    closeButton->setParent(label);
    closeButton->hide();

    setToolTip(tr("Double click to edit"));

    // The button only hides the widget; deleting it is left to whatever handles removeMe.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        hide();
        emit removeMe(QPointer<MWaterMark>(this));
    });
    // Keeps the button at the top right while the grips resize the widget. The new height is not
    // needed.
    connect(this, &MBaseWidget::onResize, this, [this](int w, int) {
        if (closeButton)
            closeButton->setGeometry(w - closeButton->width() - 3, 2, closeButton->width(), closeButton->width());
    });
    setAutoFillBackground(false);

    // Created without a parent and deleted in the destructor. The QPointer turns null if the
    // record is deleted elsewhere first.
    info = new MWaterMarkInfo;
    // The filter lets eventFilter paint the picture in place of the label's text.
    label->installEventFilter(this);
}

MWaterMark::~MWaterMark()
{
    // When the record is already gone, data() is null, and deleting null does nothing.
    delete info.data();
}

// Source composition copies the pixels with their own alpha. DestinationIn then multiplies every
// alpha by the fill's alpha. With opacity 0.4 the fill alpha is int(102.0) = 102, so an opaque
// pixel ends at 102 of 255.
QPixmap MWaterMark::withOpacity(const QPixmap& source, double opacity)
{
    // Also covers values above 1, for which the fill alpha would pass 255.
    if (opacity >= 1.0)
        return source;
    QPixmap result(source.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, source);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(result.rect(), QColor(0, 0, 0, int(opacity * 255)));
    painter.end();
    return result;
}

void MWaterMark::setVideoInfo(qint64 duration)
{
    if (info)
        info->endTime = duration;
}

QPointer<MWaterMarkInfo> MWaterMark::getWaterMarkInfo()
{
    return info;
}

void MWaterMark::applyInfo(const MWaterMarkInfo& record)
{
    if (!record.imageFile.isEmpty()) {
        // An unreadable file leaves the picture empty, and the label then paints nothing.
        picture = QPixmap();
        picture.load(record.imageFile);
        // A transparence of 30 percent gives an opacity of 0.7.
        if (!picture.isNull())
            picture = withOpacity(picture, (100 - record.transparence) / 100.0);
        if (label) {
            // The label loses its text and is repainted, and the filter now draws it as the
            // picture.
            label->clear();
            label->update();
        }
    } else if (label) {
        picture = QPixmap();
        QFont font(record.fontFamily, record.fontSize);
        // On Qt 5's 0 to 99 scale, 75 is Bold and 50 is Normal.
        font.setWeight(record.bold ? 75 : 50);
        font.setItalic(record.italic);
        label->setFont(font);
        label->setText(record.text);
        // rgba: Qt's style sheets refuse an alpha inside rgb(), which would lose the colour
        // and the transparency together.
        label->setStyleSheet(
            QStringLiteral("color:rgba(%1,%2,%3,%4%);")
                .arg(record.color.red())
                .arg(record.color.green())
                .arg(record.color.blue())
                .arg(100 - record.transparence) +
            QStringLiteral("border:1px dashed rgb(255,255,255);font-family:%1;font-size:%2pt;")
                .arg(font.family())
                .arg(font.pointSize()));
        const QFontMetrics metrics(font);
        // Fits the widget to the text with 30 pixels of width and 20 of height to spare. A text 70
        // wide and 17 high gives 100 by 37.
        resize(metrics.horizontalAdvance(record.text) + 30, metrics.height() + 20);
    }
    if (info) {
        info->copyFrom(record);
        info->posX = x();
        info->posY = y();
    }
    emit contentChanged();
}

bool MWaterMark::eventFilter(QObject* watched, QEvent* event)
{
    // Only a picture watermark's label is painted here. Returning true stops QLabel from drawing
    // itself, and a picture that failed to load leaves the label blank.
    if (watched == label && event->type() == QEvent::Paint && info && !info->imageFile.isEmpty()) {
        QPainter painter(label);
        if (!picture.isNull())
            painter.drawPixmap(QRect(0, 0, label->width(), label->height()), picture);
        return true;
    }
    return MBaseWidget::eventFilter(watched, event);
}

void MWaterMark::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press point in the widget's own coordinates, kept so each move keeps that point
        // under the cursor.
        pressX = qRound(event->localPos().x());
        pressY = qRound(event->localPos().y());
        dragging = true;
    }
    // Ignored so the parent also receives the press.
    event->ignore();
}

void MWaterMark::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    event->ignore();
}

void MWaterMark::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging) {
        // The new left is the old one plus the pointer's offset from the press point, held at 0 or
        // more and at most the parent's width minus ours. For example, at x 100 with a press at
        // local 10, a move to local 25 gives 115.
        int left = qMax(0, x() + event->pos().x() - pressX);
        int top = qMax(0, y() + event->pos().y() - pressY);
        if (QWidget* host = parentWidget()) {
            left = qMin(left, host->width() - width());
            top = qMin(top, host->height() - height());
        }
        move(left, top);
        emit contentChanged();
    }
    event->ignore();
}

void MWaterMark::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Each double click builds a new modal dialog seeded from info. Its edits reach applyInfo
    // while exec runs, so they stay applied whichever button closes it.
    setting = new MWaterMarkSetting(nullptr);
    if (info)
        setting->setWaterMarkInfo(*info);
    setting->setTitle(tr("WaterMaker Setting"));
    connect(setting, &MWaterMarkSetting::waterMarkInfoChanged, this, &MWaterMark::applyInfo);
    setting->exec();
    event->ignore();
}

void MWaterMark::enterEvent(QEvent* event)
{
    // The button shows only while the pointer is over the widget; leaveEvent hides it again.
    if (closeButton)
        closeButton->show();
    MBaseWidget::enterEvent(event);
}

void MWaterMark::leaveEvent(QEvent* event)
{
    if (closeButton)
        closeButton->hide();
    MBaseWidget::leaveEvent(event);
}
