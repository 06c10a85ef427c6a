/*
 * Tests the texts in order and stops at the first misfit, so one call shows at most one message;
 * an empty list passes without any.
 */
#include "ui/StorableTexts.h"

#include "core/OwnTexts.h"
#include "core/StateHolder.h"
#include "platform/DataFileText.h"
#include "ui/LocalText.h"
#include "ui/Messages.h"

namespace corvane {

bool storableOrSaySo(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (!os::fitsDataFile(text)) {
            showMessage(toQString(formatText(Form00->ownTexts()[OwnText::NotInCodePage], {text})));
            return false;
        }
    }
    return true;
}

}  // namespace corvane
