// typeface.cpp — glyph rasterising through stb_truetype (its implementation lives in libstb).
#include "typeface.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assetgen {

// Reads the whole font file into data_, which info_ then refers to, so data_ must outlive every
// later call; an unreadable or empty file, or one stb_truetype rejects at font index 0, throws.
Typeface::Typeface(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data_.empty() || !stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)))
    throw std::runtime_error("cannot read font " + path);
}

// Returns font units, not pixels: the top of the 'H' box, or 0.7 of the ascent when the font has
// no box for 'H'; callers multiply by their scale.
float Typeface::CapHeight() const {
  int x0, y0, x1, y1;
  if (stbtt_GetCodepointBox(&info_, 'H', &x0, &y0, &x1, &y1)) return static_cast<float>(y1);
  return Ascent() * 0.7f;
}

float Typeface::Ascent() const {
  int a, d, g;
  stbtt_GetFontVMetrics(&info_, &a, &d, &g);
  return static_cast<float>(a);
}

float Typeface::Advance(int cp, float scale) const {
  int adv, lsb;
  stbtt_GetCodepointHMetrics(&info_, cp, &adv, &lsb);
  return adv * scale;
}

// Each byte counts as one code point, and kerning is added only between neighbours, with the same
// sums AddText uses, so a measured width matches the drawn run.
float Typeface::TextWidth(const std::string& s, float scale) const {
  float w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    w += Advance(static_cast<unsigned char>(s[i]), scale);
    if (i + 1 < s.size())
      w += scale * stbtt_GetCodepointKernAdvance(&info_, static_cast<unsigned char>(s[i]),
                                                 static_cast<unsigned char>(s[i + 1]));
  }
  return w;
}

// Font units grow upwards and the mask grows downwards, so the box is flipped: iy0 = -200, iy1 =
// 700 at scale 0.1 give y0 = -70 and y1 = 20.
void Typeface::GlyphBox(int cp, float scale, float& x0, float& y0, float& x1, float& y1) const {
  int ix0, iy0, ix1, iy1;
  stbtt_GetCodepointBox(&info_, cp, &ix0, &iy0, &ix1, &iy1);
  x0 = ix0 * scale;
  x1 = ix1 * scale;
  y0 = -iy1 * scale;
  y1 = -iy0 * scale;
}

namespace {

// The glyph's outlines less the one with the smallest box (the outlines start at each move).
std::vector<stbtt_vertex> WithoutSmallestOutline(const stbtt_vertex* v, int n) {
  int smallest = -1, smallestEnd = -1;
  long smallestArea = 0;
  for (int start = 0; start < n;) {
    // A contour runs from its move vertex up to the next move or the end of the list.
    int end = start + 1;
    while (end < n && v[end].type != STBTT_vmove) ++end;
    int bx0 = v[start].x, bx1 = bx0, by0 = v[start].y, by1 = by0;
    for (int i = start; i < end; ++i) {
      bx0 = std::min<int>(bx0, v[i].x), bx1 = std::max<int>(bx1, v[i].x);
      by0 = std::min<int>(by0, v[i].y), by1 = std::max<int>(by1, v[i].y);
    }
    const long area = static_cast<long>(bx1 - bx0) * (by1 - by0);
    // The comparison is strict, so on equal areas the first contour found is the one removed.
    if (smallest < 0 || area < smallestArea) smallest = start, smallestEnd = end, smallestArea = area;
    start = end;
  }
  std::vector<stbtt_vertex> kept(v, v + n);
  // With no vertices, smallest stays -1 and the copy is returned unchanged.
  if (smallest >= 0) kept.erase(kept.begin() + smallest, kept.begin() + smallestEnd);
  return kept;
}

}  // namespace

void Typeface::AddGlyph(Mask& m, int cp, float scale, float x, float y, float widen,
                        bool withoutInnerMark) const {
  const float scaleX = scale * widen;
  // Only the fractional part goes to stb_truetype for subpixel placement; the integer part is
  // added back when the bitmap is copied.
  float fx = x - std::floor(x), fy = y - std::floor(y);
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBoxSubpixel(&info_, cp, scaleX, scale, fx, fy, &x0, &y0, &x1, &y1);
  int gw = x1 - x0, gh = y1 - y0;
  // Glyphs with an empty box, such as a space, draw nothing.
  if (gw <= 0 || gh <= 0) return;
  std::vector<unsigned char> bmp(static_cast<size_t>(gw) * gh);
  if (withoutInnerMark) {
    stbtt_vertex* outline = nullptr;
    const int n = stbtt_GetCodepointShape(&info_, cp, &outline);
    std::vector<stbtt_vertex> kept = WithoutSmallestOutline(outline, n);
    stbtt_FreeShape(&info_, outline);
    stbtt__bitmap target{gw, gh, gw, bmp.data()};
    // As stb_truetype rasterises a glyph itself: the same flatness, offsets and y flip.
    stbtt_Rasterize(&target, 0.35f, kept.data(), static_cast<int>(kept.size()), scaleX, scale, fx, fy, x0,
                    y0, 1, nullptr);
  } else {
    stbtt_MakeCodepointBitmapSubpixel(&info_, bmp.data(), gw, gh, gw, scaleX, scale, fx, fy, cp);
  }
  int bx = static_cast<int>(std::floor(x)) + x0, by = static_cast<int>(std::floor(y)) + y0;
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) {
      int tx = bx + i, ty = by + j;
      if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
      float& v = m.Ref(tx, ty);
      // Coverage is summed and capped at 1, so overlapping glyphs do not exceed full coverage.
      v = std::min(1.0f, v + bmp[static_cast<size_t>(j) * gw + i] / 255.0f);
    }
}

float Typeface::AddText(Mask& m, const std::string& s, float scale, float x, float y) const {
  for (size_t i = 0; i < s.size(); ++i) {
    int cp = static_cast<unsigned char>(s[i]);
    AddGlyph(m, cp, scale, x, y);
    x += Advance(cp, scale);
    if (i + 1 < s.size())
      x += scale * stbtt_GetCodepointKernAdvance(&info_, cp, static_cast<unsigned char>(s[i + 1]));
  }
  // Returns the pen position after the last glyph, so a caller can continue the line there.
  return x;
}

}  // namespace assetgen
