/*
 * Registers three exhibits of the box that moves and sizes things: over a scaled preview frame, in
 * range mode over a clip panel with its frame strip, and as an edit rectangle rotated by a
 * simulated drag. All pictures are painted at run time. sceneFrame draws a dusk landscape at any
 * size, and overlayPicture writes a 1920 x 1080 badge to the temp folder and returns its path.
 * EditRectangleOwner hosts an FEditPIP, repaints on its update signal and forwards moves only
 * while a button is held. editRectangle drives it with one press and one move before showing it.
 */
#include "GalleryExhibits.h"

#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStandardPaths>

#include "preview/FEditPIP.h"
#include "preview/MSizePanel.h"
#include "shell/SharedUtils.h"

namespace {

// A landscape at dusk standing in for a video frame.
QImage sceneFrame(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is a fraction of w or h, so the scene scales with any size.
    const double w = size.width();
    const double h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(38, 58, 112));
    sky.setColorAt(0.55, QColor(214, 128, 96));
    sky.setColorAt(1, QColor(246, 196, 120));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 226, 160));
    // The radius comes from the height alone, so the sun stays round at any aspect ratio.
    p.drawEllipse(QPointF(w * 0.7, h * 0.52), h * 0.09, h * 0.09);
    // The far hills are drawn before the near ones, so the near ridge covers their lower part.
    QPainterPath far;
    far.moveTo(0, h * 0.66);
    far.cubicTo(w * 0.25, h * 0.5, w * 0.45, h * 0.72, w * 0.7, h * 0.6);
    far.cubicTo(w * 0.85, h * 0.54, w * 0.95, h * 0.62, w, h * 0.6);
    far.lineTo(w, h);
    far.lineTo(0, h);
    p.setBrush(QColor(92, 70, 108));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(0, h * 0.82);
    near.cubicTo(w * 0.3, h * 0.7, w * 0.6, h * 0.9, w, h * 0.76);
    near.lineTo(w, h);
    near.lineTo(0, h);
    p.setBrush(QColor(46, 38, 64));
    p.drawPath(near);
    return image;
}

// The overlay item's picture: a round badge, as a logo or sticker would be.
QString overlayPicture()
{
    // The file name is fixed, so each call overwrites the same file in the temp folder.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QStringLiteral("/vorlin-gallery-overlay.png");
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 1920, 1080);
    fill.setColorAt(0, QColor(80, 191, 200));
    fill.setColorAt(1, QColor(133, 71, 205));
    p.fillRect(image.rect(), fill);
    p.setPen(Qt::NoPen);
    // The translucent white circles blend over the gradient; the opaque play triangle is drawn
    // after them, on top.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(1500, 260), 520, 520);
    p.drawEllipse(QPointF(420, 900), 380, 380);
    p.setBrush(QColor(255, 255, 255, 230));
    QPainterPath play;
    play.moveTo(260, 160);
    play.lineTo(560, 330);
    play.lineTo(260, 500);
    play.closeSubpath();
    p.drawPath(play);
    // Painting is ended before the image is saved.
    p.end();
    image.save(path);
    return path;
}

QLabel* displayOf(const QSize& size, const QImage& frame)
{
    auto* display = new QLabel;
    display->setFixedSize(size);
    // For a 1920 x 1080 frame in a 640 x 360 label both sides shrink by 1/3, so ignoring the
    // aspect ratio distorts nothing.
    display->setPixmap(QPixmap::fromImage(frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return display;
}

// The box over a 640 x 360 preview of a 1920 x 1080 canvas: an overlay at (600, 300) of
// 720 x 405 canvas pixels.
QWidget* onPreviewBox()
{
    QLabel* display = displayOf(QSize(640, 360), sceneFrame(QSize(1920, 1080)));
    display->setWindowTitle(QStringLiteral("On-preview box"));
    loadStyleSheet(display, kSheet);
    // Created as a child of the display, so it sits inside the preview's area.
    auto* box = new MSizePanel(false, display);
    // Both ratios are 1/3, so the canvas rectangle (600, 300, 720, 405) corresponds to (200, 100,
    // 240, 135) on the display.
    box->setXYRatio(640.0 / 1920, 360.0 / 1080);
    // Height over width of a 16:9 canvas, 0.5625; the 720 x 405 overlay keeps it, since 405 / 720
    // = 0.5625.
    box->setWHRatio(1080.0 / 1920);
    box->setImage(overlayPicture());
    box->setTransparence(90);
    box->setSize(QRect(600, 300, 720, 405));
    box->show();
    display->show();
    return display;
}

// A strip of still frames under the clip panel, as the preview's range strip shows them.
QWidget* rangeStrip(int width, int height)
{
    QImage strip(width, height, QImage::Format_RGB32);
    QPainter p(&strip);
    // Each cell is 16:9 of the strip height, in integer arithmetic: at 50 px, 50 * 16 / 9 = 88 px.
    const QImage frame = sceneFrame(QSize(height * 16 / 9, height));
    // Frames are tiled left to right until the width is reached. At 620 px seven full cells cover
    // 616 px and an eighth is cut off after 4 px.
    for (int x = 0, cell = 0; x < width; x += frame.width(), ++cell) {
        p.drawImage(x, 0, frame);
        // Hue steps by 36 degrees per cell and repeats after ten cells; alpha 60 keeps the frame
        // visible under the tint.
        p.fillRect(x, 0, frame.width(), height, QColor::fromHsv((cell * 36) % 360, 120, 90, 60));
        // A 1 px dark line on each cell's right edge separates the cells.
        p.fillRect(x + frame.width() - 1, 0, 1, height, QColor(20, 26, 30));
    }
    p.end();
    auto* label = new QLabel;
    label->setFixedSize(width, height);
    label->setPixmap(QPixmap::fromImage(strip));
    return label;
}

QWidget* rangeBox()
{
    auto* host = new QWidget;
    host->setWindowTitle(QStringLiteral("Range box"));
    host->setObjectName(QStringLiteral("rangeHost"));
    host->setStyleSheet(QStringLiteral("#rangeHost{background-color:rgb(30,44,50);}"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);

    auto* clipPanel = new QWidget;
    clipPanel->setObjectName(QStringLiteral("clipPanel"));
    // As wide as the 620 px strip below it, so the range box lines up with the frames.
    clipPanel->setFixedSize(620, 22);
    clipPanel->setStyleSheet(QStringLiteral("#clipPanel{background-color:rgb(44,60,67);}"));
    layout->addWidget(clipPanel);
    layout->addWidget(rangeStrip(620, 50));

    auto* box = new MSizePanel(false, clipPanel);
    box->setRangeMode(QStringLiteral(":/Skin/Player/clipLeft.png"), QStringLiteral(":/Skin/Player/clipRight.png"),
                      Qt::blue);
    // With ratios of 1 the geometry below is in clip-panel pixels: the box spans x 150 to 390 of
    // 620.
    box->setXYRatio(1, 1);
    box->setGeometry(150, 0, 240, 22);
    box->show();
    host->show();
    return host;
}

// An owner of an edit rectangle: forwards presses, and moves only while a button is held,
// so that a gesture (which lasts until the next press) never continues on a hover.
class EditRectangleOwner : public QWidget
{
public:
    explicit EditRectangleOwner(const QImage& picture)
        : m_picture(picture)
        , m_rectangle(QRectF(150, 80, 180, 110), this)
    {
        // Fixed to the picture's size, so the picture fills the widget exactly.
        setFixedSize(picture.size());
        connect(&m_rectangle, &FEditRectangleBase::sigUpdate, this, [this] { update(); });
        connect(&m_rectangle, &FEditRectangleBase::sigCursorShapeChanged, this,
                [this](const QCursor& cursor) { setCursor(cursor); });
    }

    void drive(QEvent::Type type, QPoint at)
    {
        // A press carries LeftButton as its button. A move carries NoButton as its button but
        // LeftButton in buttons(), which is what mouseMoveEvent tests.
        QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            mousePressEvent(&event);
        else
            mouseMoveEvent(&event);
    }

    // The centre of the path's bounding box, so after rotating it stays the middle of the turned
    // outline.
    QPointF centre() const { return m_rectangle.path().boundingRect().center(); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_rectangle.onMousePress(event);
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves with no button held are hover and never reach the rectangle, so a finished gesture
        // is not extended.
        if (event->buttons() != Qt::NoButton)
            m_rectangle.onMouseMove(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(0, 0, m_picture);
        // Painted twice: a wide translucent black stroke under a thin coloured one, so the outline
        // shows on light and dark parts of the picture.
        p.setPen(QPen(QColor(0, 0, 0, 120), 4));
        m_rectangle.paint(&p);
        p.setPen(QPen(QColor(80, 191, 200), 2));
        m_rectangle.paint(&p);
    }

private:
    QImage m_picture;
    FEditPIP m_rectangle;
};

QWidget* editRectangle()
{
    auto* owner = new EditRectangleOwner(sceneFrame(QSize(480, 270)));
    owner->setWindowTitle(QStringLiteral("Edit rectangle"));
    // Turned by about 30 degrees on its rotate ring (a ring point of whole pixels), which
    // also selects it.
    const QPoint centre = owner->centre().toPoint();
    // Press 20 px right of centre, then move to (19, 11) from centre. atan2(11, 19) is about 30.1
    // degrees, and the radius sqrt(361 + 121) is about 22 px, so both points stay near the same
    // ring.
    owner->drive(QEvent::MouseButtonPress, centre + QPoint(20, 0));
    owner->drive(QEvent::MouseMove, centre + QPoint(19, 11));
    owner->show();
    return owner;
}

} // namespace

QVector<GalleryExhibit> previewBoxExhibits()
{
    // Each entry pairs an id and a title with the builder that creates the widget.
    return {
        {QStringLiteral("on-preview-box"), QStringLiteral("On-preview box over a 640 x 360 preview"), onPreviewBox},
        {QStringLiteral("range-box"), QStringLiteral("Range box over the clip panel and its strip"), rangeBox},
        {QStringLiteral("edit-rectangle"), QStringLiteral("Edit rectangle turned by 30 degrees"), editRectangle},
    };
}
