#pragma once

#include <QString>

namespace corvane {

// The program's title: its executable's file name without extension.
QString programTitle();

// A plain message box: the text, one OK button, centred, the program's title.
// Every box is owned by the window it is opened from: the modal dialog in
// front, else the main window.
void showMessage(const QString& text);
// A message box asking to confirm `text` with an OK and a Cancel button,
// captioned `ok` and `cancel`; true for OK.
bool askToConfirm(const QString& text, const QString& ok, const QString& cancel);
// The error message box that shows input/output failures.
void showErrorMessage(const QString& text);

}  // namespace corvane
