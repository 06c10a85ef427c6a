#include "ui/Application.h"

#include <QFont>
#include <QIcon>
#include <cstring>

#include "ui/Handlers.h"
#include "ui/Pictures.h"
#include "ui/WindowDesign.h"

namespace corvane {

bool styleChosenByUser(int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) {
        return true;
    }
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--", 2) == 0) {
            // For "--style=fusion" the pointer moves to "-style=fusion", whose first seven
            // characters match below.
            ++argument;  // Qt takes --style as -style
        }
        if (std::strcmp(argument, "-style") == 0 || std::strncmp(argument, "-style=", 7) == 0) {
            return true;
        }
    }
    return false;
}

// Delegating gets the arguments checked before QApplication's constructor changes them.
CorvaneApplication::CorvaneApplication(int& argc, char** argv)
    : CorvaneApplication(argc, argv, styleChosenByUser(argc, argv)) {}

CorvaneApplication::CorvaneApplication(int& argc, char** argv, bool styleChosen)
    : QApplication(argc, argv) {
    if (!styleChosen) {
        setStyle(QLatin1String(DesignStyle));
    }
    // Message boxes and menus too, not only the windows that set it.
    setFont(designFont());
    setWindowIcon(applicationIcon());
}

bool CorvaneApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = true;
    showingErrors([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace corvane
