// Fuzz target: the saved-state reader on arbitrary text. The input's first byte picks how the
// rest becomes text: as 8-bit characters (most states), as UTF-16 units, or as UTF-8 through
// the platform's decoding (what the state store really hands over).
#include <cstring>

#include "core/globals.h"
#include "core/state.h"
#include "online/online.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::headless::Enable();
  bbInit();
  SetGameNumber(530);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  String text;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  switch (data[0] % 3) {
    case 0:
      text.assign(rest, rest + n);
      break;
    case 1:
      for (size_t i = 0; i + 1 < n; i += 2) text += static_cast<char16_t>(rest[i] | rest[i + 1] << 8);
      break;
    default:
      text = platform::FromUtf8(std::string(reinterpret_cast<const char*>(rest), n));
      break;
  }
  // Only what Load writes needs resetting between inputs.
  std::memset(QELO_Set, 0, sizeof QELO_Set);
  std::memset(QELO_Username, 0, sizeof QELO_Username);
  std::memset(QELO_Score, 0, sizeof QELO_Score);
  QELO_UserIDA = QELO_UserIDB = 0;
  LoadFromText(text);
  // What the score request then makes of the loaded name and identity.
  (void)MyName();
  (void)MyUserID();
  return 0;
}
