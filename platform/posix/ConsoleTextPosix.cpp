#include "platform/ConsoleText.h"

namespace corvane::os {

void writeText(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

// The streams write the bytes as they are.
void useTextStreams() {}

}  // namespace corvane::os
