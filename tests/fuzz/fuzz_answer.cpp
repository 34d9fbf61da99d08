// Fuzz target: the score answer's reader on arbitrary answer bodies, decoded from UTF-8 as the
// HTTP layer delivers them. Half the inputs get the tag and a separator put in front, so most
// runs reach the board parsing.
#include "app/mygame.h"
#include "core/globals.h"
#include "online/online.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::headless::Enable();
  bbInit();
  bbMain();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  String text = platform::FromUtf8(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (data[0] & 1) text = kAnswerTag + (u"{" + text);
  TheGame()->ManageOnline(text);
  return 0;
}
