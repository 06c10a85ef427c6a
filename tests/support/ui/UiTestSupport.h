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
    // A handler, and the class of dialog it waits for, if any: a modal
    // widget of another class is passed over, as a dialog that shows for a
    // moment before the message box its activation opens covers it.
    struct Step {
        template <class F>
        Step(F handler) : handler(std::move(handler)) {}  // implicit: any handler is a step
        Step(Handler handler, const QMetaObject& waitsFor)
            : handler(std::move(handler)), waitsFor(&waitsFor) {}

        Handler handler;
        const QMetaObject* waitsFor = nullptr;
    };

    ModalScript& then(Step step);
    // Runs `action` and returns how many of the handlers ran.
    int run(const std::function<void()>& action);

private:
    std::deque<Step> m_steps;
};

// Runs `action` and answers the first message box it opens with a click on
// OK. Returns the box's text, or nothing when no box showed.
std::optional<QString> answerMessageBox(const std::function<void()>& action);
// A step that waits for a message box, records its text and clicks its OK
// button.
ModalScript::Step clickOkOfMessageBox(QString* text);

// A step that waits for the box that shows while a lock is waited for,
// records its text and then runs `act` on it (by default: presses its
// Cancel).
ModalScript::Step onLockWaitBox(QString* text, std::function<void(QWidget* box)> act = {});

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
