/*
 * Converts between the core's UTF-8 strings and Qt's text and byte types, copying the data each
 * time.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace corvane {

// The UI's edge: core texts are UTF-8 on every system.
inline QString toQString(std::string_view bytes) {
    // The length is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

inline std::string toBytes(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

inline QByteArray toByteArray(std::string_view bytes) {
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

inline std::string fromByteArray(const QByteArray& bytes) {
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace corvane
