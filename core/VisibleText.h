#pragma once

#include <string>
#include <string_view>

// Texts from outside (names from archives and shard lists, reasons the
// system or libarchive gives, what a description file says) as a terminal
// or a window may show them: a control character could otherwise move the
// cursor, recolour or clear a terminal, end a line and forge the next, or
// turn the text's direction around so that it reads as another.
namespace corvane {

// `text` with every control character written out as escapes: C0 and DEL
// (\a \b \t \n \v \f \r, else \ooo, the byte in octal), C1, the
// direction marks, embeddings, overrides and isolates, the line and
// paragraph separators, and bytes that are no UTF-8 (each of their bytes
// \ooo). Everything else stays as it is, backslashes too: they separate a
// Windows path's folders.
std::string visibleText(std::string_view text);

}  // namespace corvane
