/*
 * Builds a fixed 880 by 600 frame with a title bar and one OpenGL widget that fills its vertical
 * content panel.
 */
#include "shell/MTest.h"

#include <QGLWidget>

#include "shell/MPanel.h"

MTest::MTest(bool fadeIn)
    : MBaseFrame(fadeIn, nullptr)
{
    setFixedSize(880, 600);
    createTitleBar(QString(), true, true, true);
    MPanel* content = getContentPanel(Qt::Vertical);
    m_glWidget = new QGLWidget(content, nullptr, Qt::WindowFlags());
    content->addWidget(m_glWidget);
    m_glWidget->installEventFilter(this);
}

bool MTest::eventFilter(QObject* watched, QEvent* event)
{
    // Passes every event on unchanged, including those of the GL widget it watches.
    return QFrame::eventFilter(watched, event);
}
