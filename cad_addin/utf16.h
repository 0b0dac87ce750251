// UTF-16 text, as the host and the settings hold it, to and from UTF-8 for files and logs. A name of the
// system (a path) is bytes, which need not be UTF-8: a byte that is no part of a UTF-8 character is kept
// as a UTF-16 code unit of its own that no text holds (U+DC80 to U+DCFF, an unpaired low surrogate, one
// for each of the bytes 0x80 to 0xFF), and turned back into that byte, so that such a path goes through
// UTF-16 and back unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tandrel {

inline std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xDC80 && c < 0xDD00) {
      out += char(c - 0xDC00);  // a byte of a name that is no UTF-8, as it was
      continue;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Well-formed UTF-8 only (no overlong form, no surrogate, nothing beyond U+10FFFF): a byte that does not
// begin such a character stands alone, as U+DC80 to U+DCFF (see above), so that the bytes after it keep
// their meaning and ToUtf8 gives it back.
inline std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  const auto byte = [&](size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
  const auto continues = [&](size_t at, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return at < text.size() && byte(at) >= lo && byte(at) <= hi;
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned c = byte(i);
    size_t len = 0;
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF && continues(i + 1)) len = 2;
    else if (c >= 0xE0 && c <= 0xEF && continues(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) &&
             continues(i + 2))
      len = 3;
    else if (c >= 0xF0 && c <= 0xF4 && continues(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) &&
             continues(i + 2) && continues(i + 3))
      len = 4;
    if (len == 0) {
      out += char16_t(0xDC00 + c);  // a byte of a name that is no UTF-8
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
    i += len;
  }
  return out;
}

}  // namespace tandrel
