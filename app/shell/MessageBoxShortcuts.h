#pragma once

#include <QString>

#include <functional>

// The message-box shortcuts through which every window reports errors and notices and asks
// yes/no questions. Each builds an MMessageBox without a parent (a top-level window), runs
// it modally and returns its result; the box deletes itself.

void showInfoBox(const QString& title, const QString& text);
void showErrorBox(const QString& title, const QString& text);
/// An information (or, with `error`, error) box for a text that may run long, such as a list
/// of files with their reasons: the whole text is shown, scrolling inside the box. The test
/// seam sees it as an Info or Error box.
void showReportBox(const QString& title, const QString& text, bool error);
/// 1 for Yes, −1 for No, 0 when the box is closed otherwise.
int showQuestionBox(const QString& title, const QString& text);
/// 1 Yes, 2 Yes to All, −1 No, −2 No to All, 0 when closed otherwise.
int showQuestionAllBox(const QString& title, const QString& text);

/// Which shortcut was called, for the test seam below.
enum class MessageBoxKind { Info, Error, Question, QuestionAll };

/// Answers a shortcut in place of the box: returns the result the box would have given.
using MessageBoxAnswerer = std::function<int(MessageBoxKind kind, const QString& title, const QString& text)>;

/// Tests replace the boxes with `answerer` (an empty function brings the boxes back).
void setMessageBoxAnswererForTest(MessageBoxAnswerer answerer);
