#pragma once

#include <QString>
#include <QTemporaryDir>

// Gives the test process its own HOME and XDG folders (so nothing touches the real user's
// files) and the display settings of the test run: Xvfb through xcb when a display is set,
// Mesa's software OpenGL, 100 dpi fonts so the UI scale is 1.0, and a silent SDL audio driver.
// Created once by the test main before the QApplication.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // The private HOME of this test process.
    static QString home();

private:
    QTemporaryDir m_root;
    static TestEnvironment* s_instance;
};
