// ============================================================================================
// kit_numbers.h — the float-to-int conversion the drawing kit, the pointer and the random
// generator share.
// ============================================================================================
#pragma once

// Truncates towards zero like the game's float-to-int conversions, saturating at the int range
// (NaN gives 0) so that a wild value never becomes undefined behaviour.
inline int KitTrunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}
