#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "project/FontInfo.h"

class MItemData;
class QLabel;
class QSizeGrip;

/// The rectangle a user moves and sizes over another widget: an overlay, crop, caption or
/// watermark box over the preview, or (after setRangeMode) the selected range over a clip panel.
/// It lives in display pixels of its parent and reports canvas pixels (the project video's
/// pixel grid) through the display-per-canvas ratios its owner gives it. GUI thread only.
class MSizePanel : public QWidget
{
    Q_OBJECT
public:
    MSizePanel(bool isText, QWidget* parent);

    /// The box in canvas pixels, inclusive corners; a box at or left of (or above) 0 reports
    /// that edge at 0.
    QRect getVideoRect() const;
    /// Drops every receiver of the box's six signals, before the box serves another owner.
    void disconnectSignals();
    /// Turns the box into a range box for good: thin end handles with the two pictures, a
    /// translucent green background, no grips, no frame.
    void setRangeMode(QString leftImage, QString rightImage, QColor color);
    void layoutHandles();
    /// Records getVideoRect as lastRect and reports it, as finished or as a step.
    void reportGeometry(bool finished);

    // Owners read and set these directly (the subtitle tool reads lastRect's top).
    bool isText;
    double fixRatio = 0.0; // height / width; 0 or less leaves the proportions free
    double xRatio = 1.0;   // display pixels per canvas pixel
    double yRatio = 1.0;
    int handleSize;        // edge handle thickness and grip side
    bool pressed = false;
    QPoint pressPoint;     // after a press on an edge handle, in box coordinates
    QSize pressSize{0, 0};
    QString imagePath;
    QImage sourceImage;    // as loaded, mirrored in place by setRotate
    QImage shownImage;     // sourceImage scaled to the content size
    QPixmap centerPixmap;
    double opacity = 1.0;
    FontInfo fontInfo;
    bool showCenterFlag = true; // recorded only: the marker shows whenever its picture loaded
    bool widthFixed = false;    // recorded only
    bool isFixedPos = false;
    bool isFixedWh = false;
    bool rangeMode = false;
    QColor rangeColor;          // recorded only
    QRect lastRect;

signals:
    void sizeAndPosChangedSignal(int width, int height, int x, int y);
    /// Declared for owners that listen for it; the box never emits it.
    void textChangedSignal(QString text);
    void sizeAndPosChangedFinished(int width, int height, int x, int y);
    void onSelected();
    void onDbClick();
    /// x in display pixels of the parent; isRight tells which end of the box it is.
    void postionChanged(int posX, bool isRight);

public slots:
    void setImage(QString imageFile);
    void setItemData(MItemData* itemData);
    /// The box draws no text: the preview shows the engine's rendering of it under the box.
    void setText(QString text);
    void setIsText(bool isText);
    /// 0 or below frees the proportions; a value that is not finite is refused.
    void setWHRatio(double fixRatio);
    /// Ratios of 0 or below (or not finite) are refused and the previous ones kept: every
    /// conversion to canvas pixels divides by them. A box (not a range box) keeps its canvas
    /// rectangle through a change: it is laid out again at the new ratios, without a report.
    void setXYRatio(double xRatio, double yRatio);
    void setShowCenterFlag(bool bShow);
    void setFont(QFont font);
    void setFont(QString fontName, int fontSize, QColor color, bool bBlod = false, bool bItalic = false);
    void setFontName(QString fontName);
    void setFontSize(int fontSize);
    void setFontColor(QColor color);
    void setFontInfoX(FontInfo fontInfo);
    void setTransparence(int transVal);
    void setWidthFixed(bool widthFixed);
    bool IsText();
    void setSize(int width, int height);
    void setSize(QRect rect);
    void setPos(int x, int y);
    void setContentPos(int x, int y);
    void setFixedPos(bool isFixedPos);
    void setFixedWH(bool isFixedWh);
    /// 0 reloads the picture (dropping mirrors), -10 mirrors left to right, -20 top to
    /// bottom; every other action (quarter turns included) leaves the box as it is.
    void setRotate(int action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    static constexpr int kMinimumSide = 5;
    static constexpr int kRefusedSide = 10; // an edge drag leaving a side this small or less is refused

    /// The resize rule: the box's size kept inside the parent, in the fixed proportions, at
    /// least kMinimumSide on each side.
    QSize fittedSize() const;
    void keepInsideParent();
    /// The canvas rectangle a refit lays the box out from.
    QRect refitRect() const;
    void rescaleImage();
    void paintBox(QPainter& painter);
    bool isGrip(QObject* watched) const;
    bool isEdgeHandle(QObject* watched) const;
    /// Marks a watched child's event as handled here, so it travels no further up.
    static bool consume(QMouseEvent* event);
    /// One move of a drag on the content area or an edge handle; true when it is consumed.
    bool dragStep(QWidget* watched, QMouseEvent* event);
    /// The recorded font size converted back to canvas points.
    int canvasFontSize() const;
    /// Over a GL display the box is a window of its own, where nothing shows through: it is
    /// cut to what it paints (frame, grips, marker, picture), and presses on the cut-out middle
    /// reach the display, which hands them back here as presses on the content area.
    bool isOverNativeWindow() const;
    void updateSeeThroughMask();
    bool forwardFromParent(QEvent* event);

    int m_resizesFinished = 0; // tells a resize handler whether a nested one did its work
    QRect m_canvasRect;        // the box on the canvas as last placed by its owner or reported
    bool m_refitting = false;  // laid out again for new ratios: its canvas rectangle stays
    QWidget* m_watchedParent = nullptr; // the parent whose presses may belong to the cut-out middle
    bool m_dragFromParent = false;      // a content drag that started on the cut-out middle

    QWidget* m_inner;
    QWidget* m_content;
    QLabel* m_leftHandle;
    QLabel* m_rightHandle;
    QLabel* m_topHandle;
    QLabel* m_bottomHandle;
    QSizeGrip* m_topLeftGrip;
    QSizeGrip* m_topRightGrip;
    QSizeGrip* m_bottomLeftGrip;
    QSizeGrip* m_bottomRightGrip;
};
