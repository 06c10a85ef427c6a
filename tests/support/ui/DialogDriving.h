#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <QStringList>
#include <functional>
#include <string>

namespace corvane::test {

// Shows `dialog` modally, runs `act` on it once it is up, and returns the
// result it ended with. Further handlers take the modal boxes that follow.
int runDialog(QDialog& dialog, const std::function<void()>& act);
// Fails the test and closes `dialog` when what should have ended it left it
// open, so that the test goes on instead of waiting in the dialog's loop.
void expectClosed(QWidget* dialog);

// The texts of a list box's entries, in order.
QStringList textsOf(const QListWidget* list);

// Clicks a list entry as the user does, with optional Shift or Ctrl.
void clickEntry(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {});
// Types `text` into the widget key by key, letters beyond ASCII included.
void typeText(QWidget* widget, const QString& text);
// Clicks a radio button on its indicator.
void clickRadio(QAbstractButton* radio);
// Double-clicks the directory list entry that stands for `path`.
void openDirectory(QWidget* picker, const std::string& path);

}  // namespace corvane::test
