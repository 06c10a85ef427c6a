#pragma once

#include <QLatin1String>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Texts cross between the core's bytes and Qt here, in the system's encoding.
QString fromLocal(std::string_view text);
std::string toLocal(const QString& text);

// Entry `index` of the current language table.
QString uiText(std::size_t index);

// Gives a control its designed name and geometry.
template <class Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

}  // namespace corvane
