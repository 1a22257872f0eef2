/*
 * Answers FFmpeg's interrupt question from two atomics: a stop flag, and a deadline in
 * milliseconds on a timer started at construction. callback() packages ask() with this object as
 * opaque. stop, reset, arm and disarm only store values, which interrupted() reads on the next
 * question.
 */
#include "readers/InputInterrupt.h"

#include <QCoreApplication>
#include <QThread>

extern "C" {
#include <libavformat/avio.h>
}

InputInterrupt::InputInterrupt()
{
    m_clock.start();
}

AVIOInterruptCB InputInterrupt::callback()
{
    AVIOInterruptCB cb;
    cb.callback = &InputInterrupt::ask;
    cb.opaque = this;
    return cb;
}

void InputInterrupt::stop()
{
    m_stopped = true;
}

void InputInterrupt::reset()
{
    m_stopped = false;
    m_deadline = -1;
}

void InputInterrupt::arm(int milliseconds)
{
    m_deadline = m_clock.elapsed() + milliseconds;
}

void InputInterrupt::disarm()
{
    m_deadline = -1;
}

namespace {
// Per thread, so a GuiWaitsScope on one worker does not put a limit on opens run by other threads.
thread_local bool t_guiWaits = false;
}

void InputInterrupt::armOnGuiThread(int milliseconds)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (t_guiWaits || (app && QThread::currentThread() == app->thread()))
        arm(milliseconds);
}

InputInterrupt::GuiWaitsScope::GuiWaitsScope()
    : m_outer(t_guiWaits)
{
    t_guiWaits = true;
}

InputInterrupt::GuiWaitsScope::~GuiWaitsScope()
{
    // Restoring the outer value lets scopes nest.
    t_guiWaits = m_outer;
}

bool InputInterrupt::interrupted() const
{
    if (m_stopped)
        return true;
    const qint64 deadline = m_deadline;
    return deadline >= 0 && m_clock.elapsed() >= deadline;
}

int InputInterrupt::ask(void* opaque)
{
    return static_cast<const InputInterrupt*>(opaque)->interrupted() ? 1 : 0;
}
