/*
 * Converts text between Windows-1252 bytes and UTF-8, and screens text and host names from
 * outside. AppendUtf8 and DecodeUtf8 turn single code points into bytes and back, and the
 * conversions walk their input through them one character at a time. kHigh serves both directions,
 * indexed by byte one way and searched by code point the other, which keeps the two inverse.
 * Malformed UTF-8 is not an error: DecodeUtf8 gives U+FFFD for it and each caller chooses what
 * that becomes.
 */
#include "platform/text_codec.h"

#include <cstdint>

namespace kestrune {

namespace {

// Code points of the bytes 0x80..0x9F; 0 where the code page defines none.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Takes a code point up to U+10FFFF and checks nothing. The lead byte's high bits tell the length
// and each later byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Returns U+FFFD for malformed input.
char32_t DecodeUtf8(const std::string& text, std::size_t& i)
{
    const auto b0 = static_cast<std::uint8_t>(text[i++]);
    if (b0 < 0x80)
        return b0;
    int extra;
    char32_t c;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // A missing or wrong continuation byte is not consumed: i stays on it, so the next call
        // starts there and a good character after a broken one is kept.
        if (i >= text.size() || (static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (static_cast<std::uint8_t>(text[i++]) & 0x3F);
    }
    // Least value for each count of extra bytes, which refuses overlong forms: C0 80 decodes to 0,
    // below the 0x80 that two bytes must reach.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFD;
    return c;
}

} // namespace

std::string Cp1252ToUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : b);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(const std::string& text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = DecodeUtf8(text, i);
        // U+0081 goes back to byte 0x81, undoing the fallback in Cp1252ToUtf8. U+0080 does not:
        // byte 0x80 is taken by U+20AC, so it becomes the replacement.
        const bool undefinedByte = c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || undefinedByte) {
            out += static_cast<char>(c);
            continue;
        }
        char mapped = replacement;
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] != 0 && kHigh[k] == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        out += mapped;
    }
    return out;
}

std::string BoundedText(const std::string& text, std::size_t maxBytes)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = DecodeUtf8(text, i);
        // U+FFFD may also stand in the text itself, as EF BF BD; that is a valid character and is
        // kept.
        if (c == 0xFFFD && text.compare(start, 3, "\xEF\xBF\xBD") != 0) {
            // A malformed sequence: its first byte becomes '?', the rest is looked at anew.
            i = start + 1;
            if (out.size() + 1 > maxBytes)
                break;
            out += '?';
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // A run of line ends and tabs gives one blank, and none at the start: "a\r\n\tb"
            // becomes "a b".
            if ((c == '\n' || c == '\r' || c == '\t') && !out.empty() && out.back() != ' ') {
                if (out.size() + 1 > maxBytes)
                    break;
                out += ' ';
            }
            continue;
        }
        // Stops at the first character that does not fit, so the result is never cut inside a
        // sequence.
        if (out.size() + (i - start) > maxBytes)
            break;
        out.append(text, start, i - start);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool ValidHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (char ch : host) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '.' || ch == '-' || ch == '_' || ch == ':';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace kestrune
