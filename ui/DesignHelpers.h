#pragma once

#include <QLatin1String>
#include <QString>
#include <QStyle>
#include <cstddef>
#include <functional>

#include "core/LanguageTable.h"

class QPushButton;
class QRadioButton;
class QWidget;

// Helpers that build windows as designed.
namespace corvane {

// An entry of the current language table.
QString uiText(Text id);

// Gives a control its designed name and puts it at its designed place.
template <class Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// A push button showing one of the toolkit's standard pictures beside its caption.
QPushButton* standardButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& text);

// Runs `click` as an event handler each time the radio button goes from
// unchecked to checked, by the user or by the program; unchecking runs nothing.
void onChecked(QRadioButton* button, std::function<void()> click);

// Sets a window's outer size (frame included) by resizing its fixed client area.
void setOuterSize(QWidget* window, int width, int height);

}  // namespace corvane
