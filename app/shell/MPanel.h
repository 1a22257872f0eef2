#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QStackedLayout;

/// The layout panel of nearly every window and dialog: a horizontal or vertical box layout,
/// slots that add widgets, spacing, stretch, sub-layouts, lines and labels, a painted
/// background colour, border and radius, an optional picture with a hover picture, and
/// left presses and drag-and-drop events reported as signals (the panel itself accepts no
/// drag: a receiver of onDragEnter accepts the proposed action). Pixel values are used
/// as given: callers scale them.
class MPanel : public QWidget
{
    Q_OBJECT
public:
    /// \param orientation 1 (Qt::Horizontal) horizontal layout, any other value vertical
    /// \param noLayout    no layout at all: the owner places the children itself, and the
    ///                    layout slots below do nothing
    explicit MPanel(int orientation = Qt::Vertical, QWidget* parent = nullptr, bool noLayout = false);
    ~MPanel() override;

signals:
    // The panel never emits enterPanel or leavePanel itself; owners emit them.
    void enterPanel();
    void leavePanel();
    void clicked();
    void onDragEnter(QDragEnterEvent* event);
    void onDragLeave(QDragLeaveEvent* event);
    void onDragMove(QDragMoveEvent* event);
    void onDrop(QDropEvent* event);

public slots:
    QBoxLayout* getLayout();
    /// Adds with stretch 0 and records the widget; null is ignored.
    void addWidget(QWidget* widget);
    void addSpacing(int space);
    void addStretch(int value);
    void addLayout(QBoxLayout* subLayout);
    void addStackedLayout(QStackedLayout* subLayout);
    void addGridLayout(QGridLayout* subLayout);
    /// The margins of the panel's layout, not of the panel.
    void setContentsMargins(int left, int top, int right, int bottom);
    void setMarginAndSpaceing(int margin, int spaceing);
    /// A line of height 2 × lineW; \param lineStyle 0 solid, other values dashed.
    void addLine(int lineW, QString color, int lineStyle, Qt::Orientation orientation = Qt::Horizontal);
    /// A label styled "color:…;font-size:…pt;padding-left:…px"; an empty colour is "#2b2b2b".
    QLabel* addText(QString text, QString color, int fontSize = 9, int paddingleft = 0);
    /// An empty argument keeps the picture that was there.
    void setBackgroundImage(QString imageFile, QString imageFileHover = QString());
    void setBackgroundColor(QColor color);
    void setBorder(int borderwidth, QColor color, int style = 0);
    void setBorderRadius(int radius = 0);
    /// The panel's own list of widgets added through addWidget, addLine and addText (the
    /// panel keeps ownership of the list). Widgets deleted elsewhere drop out of it.
    QList<QWidget*>* getSubWidgetList();
    /// Removes the recorded widgets and deletes them later; spacing, stretch and sub-layouts stay.
    void cleanWidget();
    /// 0 draws the picture centred at its own size, any other value stretched over the panel.
    void setDrawType(int drawType);
    void setImageMargin(int top, int left);

public:
    void updateStyle();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void forget(QObject* widget);

    int m_orientation;
    QBoxLayout* m_layout = nullptr;
    std::unique_ptr<QList<QWidget*>> m_subWidgets;
    bool m_hovered = false;
    QPixmap m_image;
    QPixmap m_hoverImage;
    int m_imageMarginTop = 0;
    int m_imageMarginLeft = 0;
    int m_drawType = 0;
    QColor m_borderColor;
    QColor m_backgroundColor;
    int m_borderWidth = 1;
    int m_borderStyle = 0;
    int m_radius = -1;
};
