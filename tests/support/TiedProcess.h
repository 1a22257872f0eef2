#pragma once

#include <QProcess>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

// A process that dies with the test process that started it, also when the test is killed
// from outside (by the run's time limit, by hand): a desktop or a program left running would
// otherwise go on drawing and using the machine under the tests that come after.
class TiedProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        // Runs in the child between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != m_parent)
            _exit(127); // the test process died before the tie was made
    }

private:
    const pid_t m_parent = getpid();
};
