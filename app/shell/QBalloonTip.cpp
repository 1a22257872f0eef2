/*
 * Builds, places and shows the single speech-bubble popup. showTip and showMovieTip first call
 * hideTip to delete any tip on screen, then build a new one. install records the new tip in
 * s_current before showAt places it. showAt picks the arrow side from the screen size and builds
 * the bubble outline as one QPainterPath. That path serves both as the window mask and as the
 * painted face cached in m_face. The destructor clears s_current, so a tip deleted by closing is
 * no longer referenced.
 */
#include "shell/QBalloonTip.h"

#include <QApplication>
#include <QBitmap>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>

#include "shell/SharedUtils.h"

namespace vorlin {

// The tip on screen. Only install sets it; hideTip clears it, and so does the destructor of the
// tip it names.
QBalloonTip* QBalloonTip::s_current = nullptr;

namespace {

// Shape constants in plain pixels: the bubble is drawn the same at every scale.
constexpr int kArrowHeight = 18;
// Distance from the bubble's near side to the arrow's vertical edge. showAt moves the tip back by
// this amount so that the arrow's apex lands on the target x.
constexpr int kArrowOffset = 18;
constexpr int kArrowWidth = 18;
constexpr int kCorner = 7;
// Gap kept between the tip and the screen's left or right edge when the position is clamped.
constexpr int kClearance = 2;

// Sets the window colour that showAt later reads to fill the bubble's face.
void paleYellowWindow(QWidget* tip)
{
    QPalette palette = tip->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 255, 225)));
    tip->setPalette(palette);
}

// The size is fixed to the layout's hint, and showAt traces the bubble's outline from that hint.
// Margins and spacing follow the interface scale.
QGridLayout* tipLayout(QWidget* tip)
{
    auto* layout = new QGridLayout(tip);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int margin = int(3 * uiScale());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(int(uiScale()));
    return layout;
}

// Falls back to the primary screen, then to a fixed size when no screen exists at all.
QRect screenGeometryAt(const QPoint& pos)
{
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
}

} // namespace

// Lays out a top row of optional icon, title and close button above a message spanning all three
// columns. An empty title hides both the title and the close button, so only a press on the tip,
// its timer or a replacement closes it.
QBalloonTip::QBalloonTip(int icon, const QString& title, const QString& message)
    : QWidget(nullptr, Qt::Popup)
{
    setAttribute(Qt::WA_DeleteOnClose);

    auto* titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("QBalloonTip_TITLE"));
    QFont titleFont = titleLabel->font();
    titleFont.setWeight(75);
    titleLabel->setFont(titleFont);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setText(title);
    titleLabel->setVisible(!title.isEmpty());

    auto* closeButton = new QPushButton(this);
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DockWidgetCloseButton));
    closeButton->setIconSize(QSize(18, 18));
    closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    closeButton->setFixedSize(18, 18);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    closeButton->setVisible(!title.isEmpty());

    auto* messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("QBalloonTip_MSG"));
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel->setText(message);

    // An icon value other than 1 to 3 keeps SP_CustomBase. Then no icon label is added and the
    // title spans the first two columns.
    QStyle::StandardPixmap standard = QStyle::SP_CustomBase;
    switch (icon) {
    case 1:
        standard = QStyle::SP_MessageBoxInformation;
        break;
    case 2:
        standard = QStyle::SP_MessageBoxWarning;
        break;
    case 3:
        standard = QStyle::SP_MessageBoxCritical;
        break;
    default:
        break;
    }

    QGridLayout* layout = tipLayout(this);
    if (standard != QStyle::SP_CustomBase) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(style()->standardIcon(standard).pixmap(15, 15, QIcon::Normal, QIcon::Off));
        iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        iconLabel->setMargin(int(10 * uiScale()));
        layout->addWidget(iconLabel, 0, 0);
        layout->addWidget(titleLabel, 0, 1);
    } else {
        layout->addWidget(titleLabel, 0, 0, 1, 2);
    }
    layout->addWidget(closeButton, 0, 2);
    layout->addWidget(messageLabel, 1, 0, 1, 3);

    paleYellowWindow(this);
}

// Negative sizes are clamped to 0. The movie is not started here but in showEvent, once the tip is
// shown.
QBalloonTip::QBalloonTip(QMovie* movie, int width, int height)
    : QWidget(nullptr, Qt::Popup)
    , m_movie(movie)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("QBalloonTip_MSG"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFixedSize(qBound(0, width, QWIDGETSIZE_MAX), qBound(0, height, QWIDGETSIZE_MAX));
    label->setMovie(movie);
    tipLayout(this)->addWidget(label, 0, 0, 1, 3);
    paleYellowWindow(this);
}

// A tip closed by a press or by its timer is deleted through WA_DeleteOnClose without passing
// through hideTip, so s_current is cleared for it here.
QBalloonTip::~QBalloonTip()
{
    if (s_current == this)
        s_current = nullptr;
}

QBalloonTip* QBalloonTip::current()
{
    return s_current;
}

// Records the tip before showing it. A negative timeout becomes 10000 ms, while 0 passes through
// and leaves the tip without a timer.
void QBalloonTip::install(QBalloonTip* tip, const QPoint& pos, int timeout, bool showArrow)
{
    s_current = tip;
    tip->showAt(pos, timeout < 0 ? 10000 : timeout, showArrow);
}

void QBalloonTip::showTip(int icon, const QString& title, const QString& message, const QPoint& globalPos,
                          int timeout, bool showArrow)
{
    hideTip();
    install(new QBalloonTip(icon, title, message), globalPos, timeout, showArrow);
}

void QBalloonTip::showMovieTip(QMovie* movie, int width, int height, const QPoint& globalPos, int timeout,
                               bool showArrow)
{
    hideTip();
    install(new QBalloonTip(movie, width, height), globalPos, timeout, showArrow);
}

// s_current is cleared before the delete, so the destructor's check finds nothing to reset.
void QBalloonTip::hideTip()
{
    if (!s_current)
        return;
    QBalloonTip* tip = s_current;
    s_current = nullptr;
    tip->hide();
    delete tip;
}

void QBalloonTip::showAt(const QPoint& pos, int msecs, bool showArrow)
{
    const QRect scr = screenGeometryAt(pos);
    QSize sh = sizeHint();
    // Compared with the screen's size rather than its edges: on a screen that does not start
    // at 0 the arrow side is only a preference, and the clamps below keep the tip on screen.
    const bool arrowAtTop = pos.y() + sh.height() + kArrowHeight <= scr.height() - 1;
    // Example on a 1920×1080 screen with a 200×100 hint. For pos (1800, 900), 900+100+18 = 1018 ≤
    // 1079, so the arrow is at the top and the tip hangs below the point. Also 1800+200−18+1 =
    // 1983 > 1920, so the arrow is on the right and the tip reaches to the left.
    const bool arrowAtLeft = pos.x() + sh.width() - kArrowOffset + 1 <= scr.width();

    // The arrow side gets 21 px of margin (the arrow's 18 plus 3), so the content stays clear of
    // the arrow. The size hint is read again afterwards to include that margin.
    setContentsMargins(4, arrowAtTop ? 21 : 3, 4, arrowAtTop ? 3 : 21);
    updateGeometry();
    sh = sizeHint();
    const int w = sh.width();
    const int h = sh.height();

    // mt and mb are the top and bottom rows of the rounded body. The arrow fills the 18 px beyond
    // them on its side.
    const int right = w - 1;
    const int mt = arrowAtTop ? kArrowHeight : 0;
    const int mb = arrowAtTop ? h - 1 : h - kArrowHeight - 1;
    const int corner2 = 2 * kCorner;

    QPainterPath path;
    // The outline runs clockwise from the top-left corner. Each of the four branches adds its
    // arrow on the matching edge and moves the widget, whether or not the arrow is drawn. A left
    // arrow's apex lands at pos.x, and a right arrow's one pixel left of it.
    path.moveTo(kCorner, mt);
    if (arrowAtTop && arrowAtLeft) {
        if (showArrow) {
            path.lineTo(kArrowOffset, mt);
            path.lineTo(kArrowOffset, mt - kArrowHeight);
            path.lineTo(kArrowOffset + kArrowWidth, mt);
        }
        move(qMax(pos.x() - kArrowOffset, scr.left() + kClearance), pos.y());
    } else if (arrowAtTop && !arrowAtLeft) {
        if (showArrow) {
            path.lineTo(right - kArrowOffset - kArrowWidth, mt);
            path.lineTo(right - kArrowOffset, mt - kArrowHeight);
            path.lineTo(right - kArrowOffset, mt);
        }
        move(qMin(pos.x() - w + kArrowOffset, scr.right() - w - kClearance), pos.y());
    }
    path.lineTo(right - kCorner, mt);
    path.arcTo(QRectF(right - corner2, mt, corner2, corner2), 90, -90);
    path.lineTo(right, mb - kCorner);
    path.arcTo(QRectF(right - corner2, mb - corner2, corner2, corner2), 0, -90);
    if (!arrowAtTop && !arrowAtLeft) {
        if (showArrow) {
            path.lineTo(right - kArrowOffset, mb);
            path.lineTo(right - kArrowOffset, mb + kArrowHeight);
            path.lineTo(right - kArrowOffset - kArrowWidth, mb);
        }
        move(qMin(pos.x() - w + kArrowOffset, scr.right() - w - kClearance), pos.y() - h);
    } else if (!arrowAtTop && arrowAtLeft) {
        if (showArrow) {
            path.lineTo(kArrowOffset + kArrowWidth, mb);
            path.lineTo(kArrowOffset, mb + kArrowHeight);
            path.lineTo(kArrowOffset, mb);
        }
        move(qMax(pos.x() - kArrowOffset, scr.left() + kClearance), pos.y() - h);
    }
    path.lineTo(kCorner, mb);
    path.arcTo(QRectF(0, mb - corner2, corner2, corner2), -90, -90);
    path.lineTo(0, mt + kCorner);
    path.arcTo(QRectF(0, mt, corner2, corner2), 180, -90);

    // Only the pixels covered by the filled path form the window mask, so the corners and the
    // space beside the arrow are cut out of the window.
    QBitmap bitmap(sizeHint());
    bitmap.fill(Qt::color0);
    {
        QPainter painter(&bitmap);
        painter.setPen(QPen(Qt::color1, 1));
        painter.setBrush(QBrush(Qt::color1));
        painter.drawPath(path);
    }
    setMask(bitmap);

    // The same path is painted once into m_face, with a black outline and the palette's window
    // colour. paintEvent only copies this pixmap, stretched to the widget if the sizes differ.
    m_face = QPixmap(w, h);
    m_face.fill(Qt::transparent);
    {
        QPainter painter(&m_face);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QBrush(palette().color(QPalette::Window)));
        painter.drawPath(path);
    }

    // With msecs 0 or less no timer runs, and the tip stays until it is pressed, replaced or
    // hidden.
    if (msecs > 0)
        m_timerId = startTimer(msecs, Qt::CoarseTimer);
    show();
}

void QBalloonTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(QRectF(0, 0, width(), height()), m_face, QRectF(m_face.rect()));
}

// Any press on the tip closes it, and WA_DeleteOnClose then deletes it.
void QBalloonTip::mousePressEvent(QMouseEvent*)
{
    close();
}

void QBalloonTip::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_movie)
        m_movie->start();
}

// The timer fires only once, because it is killed here. If the pointer is over the tip at that
// moment, the tip stays open with no new timer.
void QBalloonTip::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timerId) {
        QObject::timerEvent(e);
        return;
    }
    killTimer(m_timerId);
    m_timerId = -1;
    if (!underMouse())
        close();
}

} // namespace vorlin
