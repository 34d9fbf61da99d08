// ============================================================================================
// kit_numbers.h — the small number helpers every layer of the game shares: the float-to-int
// conversion, degrees to radians with their sines and cosines, and the decimal text of a number.
// ============================================================================================
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

// Truncates towards zero like the game's float-to-int conversions, saturating at the int range
// (NaN gives 0) so that a wild value never becomes undefined behaviour.
inline int KitTrunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// ---- Angles ----------------------------------------------------------------------------------
// The game turns in degrees; sines and cosines take radians.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// The same factor in single precision, for the screens that turn in float arithmetic.
constexpr float kDegToRadF = static_cast<float>(kDegToRad);

inline double Radians(double degrees) { return degrees * kDegToRad; }

// Sine and cosine of degrees in double precision. The world rounds the result to float where it
// stores it; the text layout keeps the double.
inline double KitSinDeg(double degrees) { return std::sin(Radians(degrees)); }
inline double KitCosDeg(double degrees) { return std::cos(Radians(degrees)); }

// The same in single precision throughout (the float factor, the float sine), for the screens
// that turn in float arithmetic. The results round differently from the double pair's, and those
// screens' paths follow this rounding, so the two pairs are not interchangeable.
inline float KitSinDegF(float degrees) { return std::sin(degrees * kDegToRadF); }
inline float KitCosDegF(float degrees) { return std::cos(degrees * kDegToRadF); }

// ---- Number texts ----------------------------------------------------------------------------
// Appends the decimal text of n: "-" when negative, no leading zeros. A string kept from one
// update to the next allocates nothing here once it has grown to fit.
inline void AppendNumber(std::u16string& out, int64_t n) {
  char16_t digits[20];
  int count = 0;
  // Built from the negative side so that the most negative value needs no special case.
  int64_t rest = n < 0 ? n : -n;
  do {
    digits[count++] = static_cast<char16_t>(u'0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (n < 0) out += u'-';
  while (count > 0) out += digits[--count];
}

// The decimal text of n as a new string.
inline std::u16string NumberText(int64_t n) {
  std::u16string out;
  AppendNumber(out, n);
  return out;
}
