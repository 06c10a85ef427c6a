// Texts from outside shown safely: what can steer a terminal or turn a
// text's direction is written out, everything else stays.
#include <gtest/gtest.h>

#include "core/VisibleText.h"

namespace corvane {
namespace {

TEST(VisibleText, WritesOutWhatCouldSteerATerminalOrTurnATextAround) {
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"client.exe", "client.exe"},
        {"Città del Sole Δ 𝄞", "Città del Sole Δ 𝄞"},
        {"C:\\Games\\a.zip", "C:\\Games\\a.zip"},        // a Windows path stays as it is
        {"\x1b[2J\x1b[31mred", "\\033[2J\\033[31mred"},  // ESC: clear, recolour
        {"one\nforged line\r", "one\\nforged line\\r"},
        {"\a\b\t\v\f", "\\a\\b\\t\\v\\f"},
        {std::string_view("nul\0here", 8), "nul\\000here"},
        {"\x7f", "\\177"},
        {"\xc2\x9b"
         "2J",
         "\\302\\2332J"},                                       // C1 CSI
        {"\xc2\x85", "\\302\\205"},                             // C1 next line
        {"photo\u202egpj.exe", "photo\\342\\200\\256gpj.exe"},  // right-to-left override
        {"\u2066x\u2069", "\\342\\201\\246x\\342\\201\\251"},   // isolates
        {"\u200f\u061c", "\\342\\200\\217\\330\\234"},          // marks
        {"\u2028", "\\342\\200\\250"},                          // line separator
        {"\xff\xfe.txt", "\\377\\376.txt"},                     // no UTF-8
        {"\xc3", "\\303"},                                      // cut short
        {"\u00a0\u200b\u2030", "\u00a0\u200b\u2030"},  // spaces and marks that steer nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visibleText(c.text), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace corvane
