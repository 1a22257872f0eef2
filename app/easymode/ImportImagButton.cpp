/*
 * Builds a compact import control, a flat button beside a caption, plus a two-entry menu that it
 * pops up under the button. A click on the button and a left press on the caption, caught by the
 * event filter, both run btnImportClick. Choosing a menu entry emits importFilesSignal or
 * importFolderSignal; the widget does no file work itself.
 */
#include "easymode/ImportImagButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "easymode/ScaledPixels.h"

ImportImagButton::ImportImagButton(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(scaledPixels(60), scaledPixels(60));

    m_layout = new QHBoxLayout(this);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("btnImport"));
    m_button->setFlat(true);
    m_button->setFixedSize(scaledPixels(22), scaledPixels(22));
    m_label = new QLabel(tr("[IMPORT]"), this);
    m_label->setObjectName(QStringLiteral("lbImport"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this filter a press on the caption would reach only the label, which has no click
    // signal of its own.
    m_label->installEventFilter(this);

    m_layout->addStretch();
    m_layout->addWidget(m_button);
    m_layout->addWidget(m_label);
    m_layout->addStretch();

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("importMenu"));
    m_filesAction = new QAction(tr("Import Media Files.."), this);
    m_folderAction = new QAction(tr("Import a Media Folder.."), this);
    m_menu->addAction(m_filesAction);
    m_menu->addAction(m_folderAction);
    connect(m_filesAction, &QAction::triggered, this, &ImportImagButton::importImages);
    connect(m_folderAction, &QAction::triggered, this, &ImportImagButton::importImgFolder);
    connect(m_button, &QPushButton::clicked, this, &ImportImagButton::btnImportClick);
}

ImportImagButton::~ImportImagButton()
{
    m_filesAction->deleteLater();
    m_folderAction->deleteLater();
    m_menu->deleteLater();
}

bool ImportImagButton::eventFilter(QObject* watched, QEvent* event)
{
    // The caption is part of the button: a left press on it opens the same menu.
    if (watched == m_label && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        btnImportClick();
        // Returning true consumes the press so the label does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ImportImagButton::btnImportClick()
{
    if (!m_button)
        return;
    const QPoint corner = m_button->mapToGlobal(QPoint(0, 0));
    // The menu opens 20 pixels right of the button's left edge and just below it: a button at
    // global (100, 200) with height 22 gives (120, 222).
    m_menu->popup(QPoint(corner.x() + 20, corner.y() + m_button->height()));
}

void ImportImagButton::importImages()
{
    emit importFilesSignal();
}

void ImportImagButton::importImgFolder()
{
    emit importFolderSignal();
}
