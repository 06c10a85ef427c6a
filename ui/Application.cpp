#include "ui/Application.h"

#include <QIcon>

#include "ui/Handlers.h"
#include "ui/Pictures.h"

namespace corvane {

CorvaneApplication::CorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setWindowIcon(applicationIcon());
}

bool CorvaneApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = true;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace corvane
