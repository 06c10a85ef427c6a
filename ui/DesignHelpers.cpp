#include "ui/DesignHelpers.h"

#include <QByteArray>

#include "app/Corvane00.h"

namespace corvane {

QString fromLocal(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

std::string toLocal(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString uiText(std::size_t index) {
    return fromLocal(Form00->text(index));
}

}  // namespace corvane
