/*
 * Keeps one dialog and its label in file-level pointers that are never freed; the first call
 * builds and shows them, and each later call swaps the pixmap and then sleeps.
 */
#include "render/Display.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QThread>

namespace {
QDialog* g_dialog = nullptr;
QLabel* g_label = nullptr;
} // namespace

void Display(QImage& image)
{
    if (!g_dialog) {
        g_dialog = new QDialog;
        g_dialog->setStyleSheet(QStringLiteral("background-color: #000000;"));
        g_label = new QLabel(g_dialog);
        g_label->setPixmap(QPixmap::fromImage(image));
        g_dialog->show();
        return;
    }
    g_label->setPixmap(QPixmap::fromImage(image));
    QThread::msleep(1000);
}
