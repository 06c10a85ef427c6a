#pragma once

#include <QApplication>

namespace corvane {

// The application object: every exception that leaves an event handler is
// shown in the error message box instead of ending the program. It gives
// every window the design's font and, unless the user chose a style with
// -style or QT_STYLE_OVERRIDE, the style modelled on the design's platform.
class CorvaneApplication : public QApplication {
public:
    CorvaneApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    CorvaneApplication(int& argc, char** argv, bool styleChosen);
};

// Whether the command line or QT_STYLE_OVERRIDE names a widget style; Qt
// removes -style from the arguments, so ask before the application exists.
bool styleChosenByUser(int argc, char** argv);

// The style the windows are designed for: Qt's "Windows" style draws a group
// box's caption on its frame line and the default button's frame.
inline constexpr const char* DesignStyle = "Windows";

}  // namespace corvane
