// typeface.h — TrueType text for the generator (stb_truetype over the Debian DejaVu fonts).
#pragma once

#include <string>
#include <vector>

#include <stb/stb_truetype.h>

#include "canvas.h"

namespace assetgen {

// The fonts the pictures use; all come with fonts-dejavu-core.
constexpr const char* kFontSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kFontMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
constexpr const char* kFontSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

class Typeface {
 public:
  // Loads the font file; throws std::runtime_error when it is missing or unreadable.
  explicit Typeface(const std::string& path);

  // Scale factor for a font whose em square is `pixels` high.
  float ScaleForEm(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&info_, pixels); }
  // Height of the capital letters in font units.
  float CapHeight() const;
  float Ascent() const;  // font units

  // Advance of a code point in pixels at `scale`.
  float Advance(int cp, float scale) const;
  // Width in pixels of a string at `scale` (advances plus kerning).
  float TextWidth(const std::string& s, float scale) const;

  // Adds the coverage of a code point to `m`, its origin (pen x, baseline y) at (x, y),
  // sub-pixel placed, `widen` times as wide as it is drawn at `scale`. `withoutInnerMark`
  // leaves out the outline with the smallest box: the dot inside the monospaced faces' zero.
  void AddGlyph(Mask& m, int cp, float scale, float x, float y, float widen = 1.0f,
                bool withoutInnerMark = false) const;
  // Adds a whole string starting at pen (x, baseline y); returns the pen's end x.
  float AddText(Mask& m, const std::string& s, float scale, float x, float y) const;
  // Ink bounds of a code point in pixels relative to the pen (x0, y0 top-left; y down).
  void GlyphBox(int cp, float scale, float& x0, float& y0, float& x1, float& y1) const;

 private:
  std::vector<unsigned char> data_;
  stbtt_fontinfo info_;
};

}  // namespace assetgen
