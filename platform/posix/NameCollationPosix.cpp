#include "platform/posix/NameCollationPosix.h"

#include <string.h>  // strxfrm_l

#include <cstdint>
#include <cstdlib>
#include <cwctype>

namespace corvane::os {

namespace {

// The English order of the Unicode collation algorithm (as ICU gives it at
// secondary strength) for U+0000 to U+017F: primary weight * 16 + secondary
// weight; 0 for a character that does not count (controls, soft hyphen).
// Letter case shares a weight.
constexpr std::uint16_t EnglishWeights[0x180] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    16,   32,   48,   64,   80,   0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    96,   192,  304,  560,  944,  576,  544,  288,  352,  368,  496,  736,  144,  128,  256,  512,
    992,  1008, 1056, 1072, 1104, 1120, 1136, 1152, 1168, 1184, 176,  160,  800,  816,  832,  224,
    480,  1200, 1232, 1248, 1264, 1280, 1296, 1312, 1328, 1344, 1392, 1408, 1424, 1440, 1456, 1488,
    1520, 1536, 1568, 1584, 1616, 1648, 1664, 1680, 1696, 1712, 1728, 384,  528,  400,  624,  112,
    592,  1200, 1232, 1248, 1264, 1280, 1296, 1312, 1328, 1344, 1392, 1408, 1424, 1440, 1456, 1488,
    1520, 1536, 1568, 1584, 1616, 1648, 1664, 1680, 1696, 1712, 1728, 416,  864,  432,  896,  0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    96,   208,  928,  960,  912,  976,  880,  448,  656,  704,  1200, 320,  848,  0,    720,  640,
    688,  752,  1056, 1072, 608,  1776, 464,  272,  672,  1008, 1488, 336,  1040, 1024, 1088, 240,
    1202, 1201, 1204, 1207, 1206, 1205, 1216, 1253, 1282, 1281, 1284, 1286, 1346, 1345, 1348, 1349,
    1267, 1459, 1490, 1489, 1492, 1495, 1493, 784,  1496, 1650, 1649, 1652, 1654, 1713, 1744, 1600,
    1202, 1201, 1204, 1207, 1206, 1205, 1216, 1253, 1282, 1281, 1284, 1286, 1346, 1345, 1348, 1349,
    1267, 1459, 1490, 1489, 1492, 1495, 1493, 768,  1496, 1650, 1649, 1652, 1654, 1713, 1744, 1715,
    1209, 1209, 1203, 1203, 1208, 1208, 1249, 1249, 1250, 1250, 1252, 1252, 1251, 1251, 1265, 1265,
    1266, 1266, 1289, 1289, 1283, 1283, 1287, 1287, 1288, 1288, 1285, 1285, 1314, 1314, 1313, 1313,
    1315, 1315, 1316, 1316, 1329, 1329, 1330, 1330, 1350, 1350, 1353, 1353, 1347, 1347, 1352, 1352,
    1351, 1376, 1360, 1360, 1393, 1393, 1409, 1409, 1552, 1425, 1425, 1427, 1427, 1426, 1426, 1429,
    1429, 1428, 1428, 1457, 1457, 1460, 1460, 1458, 1458, 1760, 1472, 1472, 1497, 1497, 1491, 1491,
    1494, 1494, 1504, 1504, 1569, 1569, 1571, 1571, 1570, 1570, 1585, 1585, 1586, 1586, 1588, 1588,
    1587, 1587, 1618, 1618, 1617, 1617, 1632, 1632, 1656, 1656, 1658, 1658, 1651, 1651, 1653, 1653,
    1655, 1655, 1657, 1657, 1681, 1681, 1714, 1714, 1715, 1729, 1729, 1731, 1731, 1730, 1730, 1589,
};
constexpr std::uint32_t WeightedEnd = 0x180;
// Beyond the table, characters follow every weighted one by code point.
constexpr std::uint32_t BeyondTable = 0x1000;
// Bytes that are not UTF-8 follow every character.
constexpr std::uint32_t StrayByte = BeyondTable + 0x110000;

// The letters that weigh as two: their primary weights are those of the two.
std::string_view expansionOf(std::uint32_t code) {
    switch (code) {
        case 0xC6:
        case 0xE6:
            return "ae";
        case 0xDF:
            return "ss";
        case 0x132:
        case 0x133:
            return "ij";
        case 0x152:
        case 0x153:
            return "oe";
        default:
            return {};
    }
}

// The locale whose collation the user chose, by the variables in POSIX order.
std::string collationLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

// Whether the built-in order serves the locale: the C and POSIX locales have
// no alphabet, and English and Italian, the interface's languages, have no
// rules of their own in the Unicode collation data, so the built-in table is
// their order, the one the interface's collator uses. (The C library's tables
// for them pass over punctuation, which that collator does not.)
bool usesBuiltInOrder(std::string_view name) {
    const std::string_view language = name.substr(0, name.find_first_of("_.@"));
    return language == "C" || language == "POSIX" || language == "en" || language == "it";
}

// The next character of UTF-8 text at `at`, moving past it; a byte that
// starts no valid character comes back as StrayByte + byte.
std::uint32_t nextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int length = lead < 0x80   ? 1
                       : lead < 0xC2 ? 0
                       : lead < 0xE0 ? 2
                       : lead < 0xF0 ? 3
                       : lead < 0xF5 ? 4
                                     : 0;
    if (length == 1 || length == 0 || at + std::size_t(length) > text.size()) {
        ++at;
        return length == 1 ? lead : StrayByte + lead;
    }
    std::uint32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + std::size_t(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return StrayByte + lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += std::size_t(length);
    return code;
}

void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

std::uint32_t lowerCase(std::uint32_t code, locale_t ctype) {
    return ctype != nullptr ? std::uint32_t(::towlower_l(wint_t(code), ctype)) : code;
}

// Big-endian, so that byte order is numeric order.
void appendWeight(std::string& key, std::uint32_t weight) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        key += char((weight >> shift) & 0xFF);
    }
}

}  // namespace

NameCollation::NameCollation() {
    const std::string name = collationLocaleName();
    if (!usesBuiltInOrder(name)) {
        m_user = ::newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, name.c_str(), locale_t(nullptr));
    }
    if (m_user == nullptr) {
        m_ctype = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    }
}

NameCollation::~NameCollation() {
    for (locale_t locale : {m_user, m_ctype}) {
        if (locale != nullptr) {
            ::freelocale(locale);
        }
    }
}

std::string NameCollation::key(std::string_view name) const {
    return m_user != nullptr ? localeKey(name) : fallbackKey(name);
}

// The locale's own key of the name in lower case, so that case plays no part.
std::string NameCollation::localeKey(std::string_view name) const {
    std::string lowered;
    lowered.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        const std::uint32_t code = nextCharacter(name, at);
        if (code >= StrayByte) {
            lowered.append(name.substr(start, at - start));
        } else {
            appendUtf8(lowered, lowerCase(code, m_user));
        }
    }
    std::string key(::strxfrm_l(nullptr, lowered.c_str(), 0, m_user) + 1, '\0');
    key.resize(::strxfrm_l(key.data(), lowered.c_str(), key.size(), m_user));
    return key;
}

// Every character's primary weight, then a 0, then the secondary weights:
// letters first decide, then accents, as the collation algorithm does.
std::string NameCollation::fallbackKey(std::string_view name) const {
    std::string key;
    std::string secondary;
    key.reserve(5 * name.size() + 4);
    secondary.reserve(name.size());
    const auto weigh = [&](std::uint32_t primary, std::uint16_t accent) {
        appendWeight(key, primary);
        secondary += char(accent);
    };
    for (std::size_t at = 0; at < name.size();) {
        const std::uint32_t code = nextCharacter(name, at);
        const std::string_view expansion = expansionOf(code);
        if (!expansion.empty()) {
            for (const char letter : expansion) {
                weigh(EnglishWeights[static_cast<unsigned char>(letter)] >> 4, 0);
            }
        } else if (code < WeightedEnd) {
            const std::uint16_t weight = EnglishWeights[code];
            if (weight != 0) {
                weigh(weight >> 4, weight & 0xF);
            }
        } else {
            weigh(BeyondTable + (code < StrayByte ? lowerCase(code, m_ctype) : code), 0);
        }
    }
    appendWeight(key, 0);
    key += secondary;
    return key;
}

}  // namespace corvane::os
