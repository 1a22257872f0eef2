/*
 * Implements the frameless base dialog. The constructor builds the title bar, the centre panel and
 * a hidden row of stock buttons, and starts the fade-in. Subclasses then fill the panel and call
 * setButtonType. btnClick turns the first stock-button click into a result and an onBtnClick
 * signal. The mouse handlers drag the window, sharing m_dragging and the last cursor position.
 */
#include "shell/MBaseDialog.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/MTitleBar.h"
#include "shell/ScreenFit.h"
#include "shell/SharedUtils.h"

MBaseDialog::MBaseDialog(QWidget* parent)
    : QDialog(parent)
{
    const double s = uiScale();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::ClickFocus);
    setSizeGripEnabled(false);
    // With tracking off, move events arrive only while a button is held, which is when
    // mouseMoveEvent drags.
    setAttribute(Qt::WA_MouseTracking, false);
    setWindowIcon(QApplication::windowIcon());
    loadStyleSheet(this, QStringLiteral(":/qss/main.qss"));

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(int(2 * s), int(2 * s), int(2 * s), int(10 * s));

    m_titleBar = new MTitleBar(this, this);
    m_titleBar->setCloseVisible(true);
    m_titleBar->setMaxVisible(false);
    m_titleBar->setMinVisible(false);

    m_centerPanel = new QWidget(this);
    m_centerPanel->setObjectName(QStringLiteral("DialogPanel"));
    m_centerPanel->setAttribute(Qt::WA_TranslucentBackground, true);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_okButton = new QPushButton(tr("&Ok"), this);
    m_cancelButton = new QPushButton(tr("&Cancel"), this);
    m_yesButton = new QPushButton(tr("&Yes"), this);
    m_noButton = new QPushButton(tr("&No"), this);
    m_buttonRowLeft = new QHBoxLayout;
    m_buttonRowLeft->setContentsMargins(0, 0, 0, 0);

    // All four buttons start hidden, and setButtonType decides which appear. Their fixed scaled
    // size of 80 by 25 leaves the Expanding policy no room to grow them.
    for (QPushButton* button : {m_okButton, m_cancelButton, m_yesButton, m_noButton}) {
        button->hide();
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFixedSize(int(80 * s), int(25 * s));
    }

    // From left to right: a spacing, the area that addToButtonBar fills, and a stretch that pushes
    // the stock buttons right. Ok, Yes, Cancel and No then follow, each with a spacing after it.
    m_buttonRow->addSpacing(int(10 * s));
    m_buttonRow->addLayout(m_buttonRowLeft);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_okButton);
    m_buttonRow->addSpacing(int(10 * s));
    m_buttonRow->addWidget(m_yesButton);
    m_buttonRow->addSpacing(int(10 * s));
    m_buttonRow->addWidget(m_cancelButton);
    m_buttonRow->addSpacing(int(10 * s));
    m_buttonRow->addWidget(m_noButton);
    m_buttonRow->addSpacing(int(10 * s));

    for (QPushButton* button : {m_okButton, m_cancelButton, m_yesButton, m_noButton})
        connect(button, &QPushButton::clicked, this, &MBaseDialog::btnClick);

    m_mainLayout->addWidget(m_titleBar);
    m_mainLayout->addWidget(m_centerPanel);
    m_mainLayout->addLayout(m_buttonRow);

    // The animation is a child of the dialog and deletes itself once it stops.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(300);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);

    m_titleBar->setIconVisible(false);
}

void MBaseDialog::setTitle(const QString& title)
{
    m_titleBar->setTitle(QStringLiteral("  ") + title);
    setWindowTitle(title);
}

void MBaseDialog::setButtonType(int type, int width, int height, int margin)
{
    const double s = uiScale();
    // Scaled margins are set on every call; a positive margin replaces them after the switch.
    m_buttonRow->setContentsMargins(int(10 * s), int(10 * s), int(10 * s), int(20 * s));
    switch (type) {
    case 1:
        m_okButton->setText(QStringLiteral("&Ok"));
        m_okButton->show();
        break;
    case 2:
        m_okButton->setText(QStringLiteral("&Close"));
        m_okButton->show();
        break;
    case 3:
        m_okButton->show();
        m_cancelButton->show();
        break;
    case 4:
        m_yesButton->show();
        m_noButton->show();
        break;
    default:
        break;
    }
    // These sizes are unscaled pixels and also apply to hidden buttons, so a button shown later
    // has the same size.
    for (QPushButton* button : {m_okButton, m_cancelButton, m_yesButton, m_noButton}) {
        if (width > 0)
            button->setFixedWidth(width);
        if (height > 0)
            button->setFixedHeight(height);
    }
    if (margin > 0)
        m_buttonRow->setContentsMargins(margin, margin, margin, margin);
}

void MBaseDialog::setIconVisible(bool visible)
{
    m_titleBar->setIconVisible(visible);
}

void MBaseDialog::setMinVisible(bool visible)
{
    m_titleBar->setMinVisible(visible);
}

void MBaseDialog::setMaxVisible(bool visible)
{
    m_titleBar->setMaxVisible(visible);
}

void MBaseDialog::setCloseVisible(bool visible)
{
    m_titleBar->setCloseVisible(visible);
}

void MBaseDialog::hideTitleBar()
{
    m_titleBar->hide();
}

void MBaseDialog::addCenterWidget(QWidget* w)
{
    // The first call creates the layout; later calls add below the widgets already there.
    if (!m_centerPanel->layout()) {
        auto* layout = new QVBoxLayout(m_centerPanel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    m_centerPanel->layout()->addWidget(w);
}

void MBaseDialog::setCenterLayout(QLayout* layout)
{
    // The panel keeps its first layout, and the one passed here is not installed.
    if (m_centerPanel->layout()) {
        qInfo() << "CenterPanel had a layout.";
        return;
    }
    m_centerPanel->setLayout(layout);
}

void MBaseDialog::addToButtonBar(QWidget* w)
{
    m_buttonRowLeft->addWidget(w);
}

void MBaseDialog::setDeleteOnClose(bool on)
{
    setAttribute(Qt::WA_DeleteOnClose, on);
}

void MBaseDialog::setSizeGripOn(bool on)
{
    setSizeGripEnabled(on);
}

void MBaseDialog::btnClick()
{
    QObject* button = sender();
    if (button == m_okButton || button == m_yesButton) {
        if (m_answered)
            return;
        m_answered = true;
        // A receiver of onBtnClick may delete the dialog.
        QPointer<MBaseDialog> self(this);
        done(0);
        emit onBtnClick(0);
        if (self)
            accept();
    } else if (button == m_cancelButton || button == m_noButton) {
        if (m_answered)
            return;
        m_answered = true;
        // Here done(-1) alone sets the result, so exec() returns -1.
        done(-1);
        emit onBtnClick(-1);
    } else {
        // Any other sender closes the dialog without answering and leaves m_answered unset.
        close();
    }
}

void MBaseDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog embedded in another widget is neither resized nor moved.
    if (!isWindow())
        return;
    ScreenFit::boundSize(this);
    ScreenFit::keepOnScreen(this);
}

void MBaseDialog::mousePressEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        // Screen positions are used because the window moves under the cursor; a position local to
        // the dialog would barely change during a drag.
        m_lastPos = QPoint(qRound(e->screenPos().x()), qRound(e->screenPos().y()));
        m_dragging = true;
    }
}

void MBaseDialog::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    m_currentPos = QPoint(qRound(e->screenPos().x()), qRound(e->screenPos().y()));
    // The window moves by the cursor's change since the last event: from (100, 100) to (105, 98)
    // it moves by (5, -2).
    move(pos() + m_currentPos - m_lastPos);
    m_lastPos = m_currentPos;
}

void MBaseDialog::mouseReleaseEvent(QMouseEvent*)
{
    // Releasing any button ends the drag.
    m_dragging = false;
}
