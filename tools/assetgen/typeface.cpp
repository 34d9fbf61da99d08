// typeface.cpp — glyph rasterising through stb_truetype (its implementation lives in libstb).
#include "typeface.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assetgen {

Typeface::Typeface(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (data_.empty() || !stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)))
    throw std::runtime_error("cannot read font " + path);
}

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

void Typeface::GlyphBox(int cp, float scale, float& x0, float& y0, float& x1, float& y1) const {
  int ix0, iy0, ix1, iy1;
  stbtt_GetCodepointBox(&info_, cp, &ix0, &iy0, &ix1, &iy1);
  x0 = ix0 * scale;
  x1 = ix1 * scale;
  y0 = -iy1 * scale;
  y1 = -iy0 * scale;
}

void Typeface::AddGlyph(Mask& m, int cp, float scale, float x, float y) const {
  float fx = x - std::floor(x), fy = y - std::floor(y);
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBoxSubpixel(&info_, cp, scale, scale, fx, fy, &x0, &y0, &x1, &y1);
  int gw = x1 - x0, gh = y1 - y0;
  if (gw <= 0 || gh <= 0) return;
  std::vector<unsigned char> bmp(static_cast<size_t>(gw) * gh);
  stbtt_MakeCodepointBitmapSubpixel(&info_, bmp.data(), gw, gh, gw, scale, scale, fx, fy, cp);
  int bx = static_cast<int>(std::floor(x)) + x0, by = static_cast<int>(std::floor(y)) + y0;
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) {
      int tx = bx + i, ty = by + j;
      if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
      float& v = m.Ref(tx, ty);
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
  return x;
}

}  // namespace assetgen
