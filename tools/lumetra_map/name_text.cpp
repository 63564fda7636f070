#include "name_text.h"

#include <algorithm>
#include <iterator>

namespace {

struct Letter {
    uint32_t codePoint;
    const char* text;
};

// Letters beyond ASCII as the font's characters: the letter without its marks, ligatures and
// letters of their own spelled out, typographic quotes and dashes as their plain forms.
// Sorted by code point.
constexpr Letter kLetters[] = {
    {0x00A0, " "},  // no-break space
    {0x00AA, "a"},  // ª
    {0x00AB, "\""},  // «
    {0x00B0, "o"},  // °
    {0x00B4, "'"},  // ´
    {0x00B7, "."},  // ·
    {0x00BA, "o"},  // º
    {0x00BB, "\""},  // »
    {0x00C0, "A"},  // À
    {0x00C1, "A"},  // Á
    {0x00C2, "A"},  // Â
    {0x00C3, "A"},  // Ã
    {0x00C4, "A"},  // Ä
    {0x00C5, "A"},  // Å
    {0x00C6, "AE"},  // Æ
    {0x00C7, "C"},  // Ç
    {0x00C8, "E"},  // È
    {0x00C9, "E"},  // É
    {0x00CA, "E"},  // Ê
    {0x00CB, "E"},  // Ë
    {0x00CC, "I"},  // Ì
    {0x00CD, "I"},  // Í
    {0x00CE, "I"},  // Î
    {0x00CF, "I"},  // Ï
    {0x00D0, "D"},  // Ð
    {0x00D1, "N"},  // Ñ
    {0x00D2, "O"},  // Ò
    {0x00D3, "O"},  // Ó
    {0x00D4, "O"},  // Ô
    {0x00D5, "O"},  // Õ
    {0x00D6, "O"},  // Ö
    {0x00D8, "O"},  // Ø
    {0x00D9, "U"},  // Ù
    {0x00DA, "U"},  // Ú
    {0x00DB, "U"},  // Û
    {0x00DC, "U"},  // Ü
    {0x00DD, "Y"},  // Ý
    {0x00DE, "Th"},  // Þ
    {0x00DF, "ss"},  // ß
    {0x00E0, "a"},  // à
    {0x00E1, "a"},  // á
    {0x00E2, "a"},  // â
    {0x00E3, "a"},  // ã
    {0x00E4, "a"},  // ä
    {0x00E5, "a"},  // å
    {0x00E6, "ae"},  // æ
    {0x00E7, "c"},  // ç
    {0x00E8, "e"},  // è
    {0x00E9, "e"},  // é
    {0x00EA, "e"},  // ê
    {0x00EB, "e"},  // ë
    {0x00EC, "i"},  // ì
    {0x00ED, "i"},  // í
    {0x00EE, "i"},  // î
    {0x00EF, "i"},  // ï
    {0x00F0, "d"},  // ð
    {0x00F1, "n"},  // ñ
    {0x00F2, "o"},  // ò
    {0x00F3, "o"},  // ó
    {0x00F4, "o"},  // ô
    {0x00F5, "o"},  // õ
    {0x00F6, "o"},  // ö
    {0x00F8, "o"},  // ø
    {0x00F9, "u"},  // ù
    {0x00FA, "u"},  // ú
    {0x00FB, "u"},  // û
    {0x00FC, "u"},  // ü
    {0x00FD, "y"},  // ý
    {0x00FE, "th"},  // þ
    {0x00FF, "y"},  // ÿ
    {0x0100, "A"},  // Ā
    {0x0101, "a"},  // ā
    {0x0102, "A"},  // Ă
    {0x0103, "a"},  // ă
    {0x0104, "A"},  // Ą
    {0x0105, "a"},  // ą
    {0x0106, "C"},  // Ć
    {0x0107, "c"},  // ć
    {0x0108, "C"},  // Ĉ
    {0x0109, "c"},  // ĉ
    {0x010A, "C"},  // Ċ
    {0x010B, "c"},  // ċ
    {0x010C, "C"},  // Č
    {0x010D, "c"},  // č
    {0x010E, "D"},  // Ď
    {0x010F, "d"},  // ď
    {0x0110, "D"},  // Đ
    {0x0111, "d"},  // đ
    {0x0112, "E"},  // Ē
    {0x0113, "e"},  // ē
    {0x0114, "E"},  // Ĕ
    {0x0115, "e"},  // ĕ
    {0x0116, "E"},  // Ė
    {0x0117, "e"},  // ė
    {0x0118, "E"},  // Ę
    {0x0119, "e"},  // ę
    {0x011A, "E"},  // Ě
    {0x011B, "e"},  // ě
    {0x011C, "G"},  // Ĝ
    {0x011D, "g"},  // ĝ
    {0x011E, "G"},  // Ğ
    {0x011F, "g"},  // ğ
    {0x0120, "G"},  // Ġ
    {0x0121, "g"},  // ġ
    {0x0122, "G"},  // Ģ
    {0x0123, "g"},  // ģ
    {0x0124, "H"},  // Ĥ
    {0x0125, "h"},  // ĥ
    {0x0126, "H"},  // Ħ
    {0x0127, "h"},  // ħ
    {0x0128, "I"},  // Ĩ
    {0x0129, "i"},  // ĩ
    {0x012A, "I"},  // Ī
    {0x012B, "i"},  // ī
    {0x012C, "I"},  // Ĭ
    {0x012D, "i"},  // ĭ
    {0x012E, "I"},  // Į
    {0x012F, "i"},  // į
    {0x0130, "I"},  // İ
    {0x0131, "i"},  // ı
    {0x0132, "IJ"},  // Ĳ
    {0x0133, "ij"},  // ĳ
    {0x0134, "J"},  // Ĵ
    {0x0135, "j"},  // ĵ
    {0x0136, "K"},  // Ķ
    {0x0137, "k"},  // ķ
    {0x0138, "k"},  // ĸ
    {0x0139, "L"},  // Ĺ
    {0x013A, "l"},  // ĺ
    {0x013B, "L"},  // Ļ
    {0x013C, "l"},  // ļ
    {0x013D, "L"},  // Ľ
    {0x013E, "l"},  // ľ
    {0x013F, "L"},  // Ŀ
    {0x0140, "l"},  // ŀ
    {0x0141, "L"},  // Ł
    {0x0142, "l"},  // ł
    {0x0143, "N"},  // Ń
    {0x0144, "n"},  // ń
    {0x0145, "N"},  // Ņ
    {0x0146, "n"},  // ņ
    {0x0147, "N"},  // Ň
    {0x0148, "n"},  // ň
    {0x0149, "n"},  // ŉ
    {0x014A, "N"},  // Ŋ
    {0x014B, "n"},  // ŋ
    {0x014C, "O"},  // Ō
    {0x014D, "o"},  // ō
    {0x014E, "O"},  // Ŏ
    {0x014F, "o"},  // ŏ
    {0x0150, "O"},  // Ő
    {0x0151, "o"},  // ő
    {0x0152, "OE"},  // Œ
    {0x0153, "oe"},  // œ
    {0x0154, "R"},  // Ŕ
    {0x0155, "r"},  // ŕ
    {0x0156, "R"},  // Ŗ
    {0x0157, "r"},  // ŗ
    {0x0158, "R"},  // Ř
    {0x0159, "r"},  // ř
    {0x015A, "S"},  // Ś
    {0x015B, "s"},  // ś
    {0x015C, "S"},  // Ŝ
    {0x015D, "s"},  // ŝ
    {0x015E, "S"},  // Ş
    {0x015F, "s"},  // ş
    {0x0160, "S"},  // Š
    {0x0161, "s"},  // š
    {0x0162, "T"},  // Ţ
    {0x0163, "t"},  // ţ
    {0x0164, "T"},  // Ť
    {0x0165, "t"},  // ť
    {0x0166, "T"},  // Ŧ
    {0x0167, "t"},  // ŧ
    {0x0168, "U"},  // Ũ
    {0x0169, "u"},  // ũ
    {0x016A, "U"},  // Ū
    {0x016B, "u"},  // ū
    {0x016C, "U"},  // Ŭ
    {0x016D, "u"},  // ŭ
    {0x016E, "U"},  // Ů
    {0x016F, "u"},  // ů
    {0x0170, "U"},  // Ű
    {0x0171, "u"},  // ű
    {0x0172, "U"},  // Ų
    {0x0173, "u"},  // ų
    {0x0174, "W"},  // Ŵ
    {0x0175, "w"},  // ŵ
    {0x0176, "Y"},  // Ŷ
    {0x0177, "y"},  // ŷ
    {0x0178, "Y"},  // Ÿ
    {0x0179, "Z"},  // Ź
    {0x017A, "z"},  // ź
    {0x017B, "Z"},  // Ż
    {0x017C, "z"},  // ż
    {0x017D, "Z"},  // Ž
    {0x017E, "z"},  // ž
    {0x017F, "s"},  // ſ
    {0x01A0, "O"},  // Ơ
    {0x01A1, "o"},  // ơ
    {0x01AF, "U"},  // Ư
    {0x01B0, "u"},  // ư
    {0x01C4, "DZ"},  // Ǆ
    {0x01C5, "Dz"},  // ǅ
    {0x01C6, "dz"},  // ǆ
    {0x01C7, "LJ"},  // Ǉ
    {0x01C8, "Lj"},  // ǈ
    {0x01C9, "lj"},  // ǉ
    {0x01CA, "NJ"},  // Ǌ
    {0x01CB, "Nj"},  // ǋ
    {0x01CC, "nj"},  // ǌ
    {0x01CD, "A"},  // Ǎ
    {0x01CE, "a"},  // ǎ
    {0x01CF, "I"},  // Ǐ
    {0x01D0, "i"},  // ǐ
    {0x01D1, "O"},  // Ǒ
    {0x01D2, "o"},  // ǒ
    {0x01D3, "U"},  // Ǔ
    {0x01D4, "u"},  // ǔ
    {0x01D5, "U"},  // Ǖ
    {0x01D6, "u"},  // ǖ
    {0x01D7, "U"},  // Ǘ
    {0x01D8, "u"},  // ǘ
    {0x01D9, "U"},  // Ǚ
    {0x01DA, "u"},  // ǚ
    {0x01DB, "U"},  // Ǜ
    {0x01DC, "u"},  // ǜ
    {0x01DE, "A"},  // Ǟ
    {0x01DF, "a"},  // ǟ
    {0x01E0, "A"},  // Ǡ
    {0x01E1, "a"},  // ǡ
    {0x01E6, "G"},  // Ǧ
    {0x01E7, "g"},  // ǧ
    {0x01E8, "K"},  // Ǩ
    {0x01E9, "k"},  // ǩ
    {0x01EA, "O"},  // Ǫ
    {0x01EB, "o"},  // ǫ
    {0x01EC, "O"},  // Ǭ
    {0x01ED, "o"},  // ǭ
    {0x01F0, "j"},  // ǰ
    {0x01F1, "DZ"},  // Ǳ
    {0x01F2, "Dz"},  // ǲ
    {0x01F3, "dz"},  // ǳ
    {0x01F4, "G"},  // Ǵ
    {0x01F5, "g"},  // ǵ
    {0x01F8, "N"},  // Ǹ
    {0x01F9, "n"},  // ǹ
    {0x01FA, "A"},  // Ǻ
    {0x01FB, "a"},  // ǻ
    {0x0200, "A"},  // Ȁ
    {0x0201, "a"},  // ȁ
    {0x0202, "A"},  // Ȃ
    {0x0203, "a"},  // ȃ
    {0x0204, "E"},  // Ȅ
    {0x0205, "e"},  // ȅ
    {0x0206, "E"},  // Ȇ
    {0x0207, "e"},  // ȇ
    {0x0208, "I"},  // Ȉ
    {0x0209, "i"},  // ȉ
    {0x020A, "I"},  // Ȋ
    {0x020B, "i"},  // ȋ
    {0x020C, "O"},  // Ȍ
    {0x020D, "o"},  // ȍ
    {0x020E, "O"},  // Ȏ
    {0x020F, "o"},  // ȏ
    {0x0210, "R"},  // Ȑ
    {0x0211, "r"},  // ȑ
    {0x0212, "R"},  // Ȓ
    {0x0213, "r"},  // ȓ
    {0x0214, "U"},  // Ȕ
    {0x0215, "u"},  // ȕ
    {0x0216, "U"},  // Ȗ
    {0x0217, "u"},  // ȗ
    {0x0218, "S"},  // Ș
    {0x0219, "s"},  // ș
    {0x021A, "T"},  // Ț
    {0x021B, "t"},  // ț
    {0x021E, "H"},  // Ȟ
    {0x021F, "h"},  // ȟ
    {0x0226, "A"},  // Ȧ
    {0x0227, "a"},  // ȧ
    {0x0228, "E"},  // Ȩ
    {0x0229, "e"},  // ȩ
    {0x022A, "O"},  // Ȫ
    {0x022B, "o"},  // ȫ
    {0x022C, "O"},  // Ȭ
    {0x022D, "o"},  // ȭ
    {0x022E, "O"},  // Ȯ
    {0x022F, "o"},  // ȯ
    {0x0230, "O"},  // Ȱ
    {0x0231, "o"},  // ȱ
    {0x0232, "Y"},  // Ȳ
    {0x0233, "y"},  // ȳ
    {0x1E9E, "SS"},  // ẞ
    {0x2010, "-"},  // ‐
    {0x2011, "-"},  // ‑
    {0x2013, "-"},  // –
    {0x2014, "-"},  // —
    {0x2018, "'"},  // ‘
    {0x2019, "'"},  // ’
    {0x201A, "'"},  // ‚
    {0x201C, "\""},  // “
    {0x201D, "\""},  // ”
    {0x201E, "\""},  // „
    {0x2026, "..."},  // …
    {0x2032, "'"},  // ′
    {0x2033, "\""},  // ″
    {0x2212, "-"},  // −
};

// The next code point of `text` from `at`, which moves past it; false (and `at` past one
// byte) for a byte that starts no well-formed UTF-8 sequence.
bool nextCodePoint(const std::string& text, size_t& at, uint32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        ++at;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        ++at;
        return false;
    }
    if (at + length > text.size()) {
        ++at;
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return false;
        }
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return false;
    }
    at += length;
    codePoint = value;
    return true;
}

const char* letterFor(uint32_t codePoint) {
    const Letter* end = std::end(kLetters);
    const Letter* found = std::lower_bound(
        std::begin(kLetters), end, codePoint,
        [](const Letter& l, uint32_t c) { return l.codePoint < c; });
    return found != end && found->codePoint == codePoint ? found->text : nullptr;
}

}  // namespace

std::string labelText(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    size_t at = 0;
    while (at < name.size()) {
        uint32_t c = 0;
        if (!nextCodePoint(name, at, c)) {
            out += kReplacement;
            continue;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (const char* letter = letterFor(c)) {
            out += letter;
        } else {
            out += kReplacement;
        }
    }
    // No blank at either end, and no name longer than the tile's length byte holds.
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    if (out.size() > kMaxLabelBytes) out.resize(kMaxLabelBytes);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool labelTableIsSorted() {
    return std::is_sorted(std::begin(kLetters), std::end(kLetters),
                          [](const Letter& a, const Letter& b) { return a.codePoint < b.codePoint; });
}
