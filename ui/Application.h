#pragma once

#include <QApplication>

namespace corvane {

// The application object: every exception that leaves an event handler is
// shown in the error message box instead of ending the program.
class CorvaneApplication : public QApplication {
public:
    CorvaneApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace corvane
