/*
 * Rethrows a stored exception to learn its type, then shows its text or a fixed message for other
 * types.
 */
#include "ui/Handlers.h"

#include <QString>

#include "ui/Messages.h"

namespace corvane {

void showException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        showErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        showErrorMessage(QStringLiteral("Unknown error"));
    }
}

}  // namespace corvane
