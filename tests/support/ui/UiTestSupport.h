#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "core/StateHolder.h"
#include "support/TempDir.h"

// Readable Qt texts in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace corvane::test {

// Acts on the modal dialogs that an action opens, in the order they show:
// each handler gets the dialog once it is the active modal widget. A handler
// may open further dialogs; the next handlers act on those.
class ModalScript {
public:
    using Handler = std::function<void(QWidget* dialog)>;

    ModalScript& then(Handler handler);
    // Runs `action` and returns how many of the handlers ran.
    int run(const std::function<void()>& action);

private:
    std::deque<Handler> m_handlers;
};

// Runs `action` and answers the first message box it opens with a click on
// OK. Returns the box's text, or nothing when no box showed.
std::optional<QString> answerMessageBox(const std::function<void()>& action);
// A handler that records a message box's text and clicks its OK button.
ModalScript::Handler clickOkOfMessageBox(QString* text);

// Where the centring rule puts a window of outer size `outer` on its screen:
// ((screen width - width) / 2, (screen height - height) / 2).
QPoint centredPosition(const QWidget* window, QSize outer);
// The same for the window's present outer size.
inline QPoint centredPosition(const QWidget* window) {
    return centredPosition(window, window->frameGeometry().size());
}

// Shows a window and lets its activation steps run.
void showAndActivate(QWidget* window);

// Runs `action` from the event loop once the current handler has returned: a
// ModalScript handler uses it for a click that opens the next modal window.
void later(std::function<void()> action);
// A ModalScript handler for a modal window that must not show: fails the test
// and closes the window.
void unexpectedModal(QWidget* dialog);
// Picks an item of a drop-down as a user does: opening the list and clicking.
void pickItem(QComboBox* box, int index);

// The child of `parent` with this object name; fails the test when missing.
template <class T>
T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no child named " << name;
    return found;
}

// Every UI test runs in a fresh temporary working directory with a fresh
// state holder, as at program start.
class UiTest : public testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // An existing, empty configuration file: the main window's first
    // activation then opens no first-run dialogs and applies no language.
    void skipFirstRun() const { dir.write("CV10.cfg", ""); }

    TempDir dir;
    TForm00 state;

private:
    std::string m_savedDirectory;
};

}  // namespace corvane::test
