// ============================================================================================
// text.cpp — the game's 16-bit text to and from UTF-8, at the platform's edge (file paths,
// URLs, the saved state, messages).
// ============================================================================================
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  // The reserve assumes one byte per unit, which is exact only for ASCII text.
  out.reserve(text.size());
  // Each 16-bit unit, or each high-low surrogate pair, becomes one code point, which is then
  // written as 1 to 4 UTF-8 bytes.
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate cannot be written as UTF-8
    }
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
  return out;
}

// Decodes by the lead byte's length. A bad lead byte, a stray continuation byte or a truncated
// sequence each yields one U+FFFD, and code points above U+FFFF are split into a surrogate pair.
std::u16string FromUtf8(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    uint32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      if (i + len <= text.size()) {
        // Keeps the lead byte's payload bits: 0xFF >> 3 = 0x1F for two bytes, >> 4 = 0x0F for
        // three, >> 5 = 0x07 for four.
        c = b & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
          const auto n = static_cast<unsigned char>(text[i + k]);
          if ((n & 0xC0) != 0x80) {
            c = 0xFFFD;
            // The next round starts at the byte that broke the sequence, so that byte is decoded
            // on its own.
            len = k;
            break;
          }
          c = (c << 6) | (n & 0x3F);
        }
      } else {
        // When a sequence runs past the end, the whole remainder becomes one U+FFFD.
        len = text.size() - i;
      }
    }
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      // A four-byte form can reach 0x1FFFFF; anything above U+10FFFF becomes U+FFFD.
      out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
    }
    i += len;
  }
  return out;
}

}  // namespace platform
