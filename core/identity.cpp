// ============================================================================================
// identity.cpp — the player's name and identity as the score server knows them.
//
// QELO_Username holds the name as 16 codes (character minus 32; only the first 13 make the
// name). The identity is QELO_UserIDA, the date part YYYYMMDD, and QELO_UserIDB, the time part
// HHMMSS followed by three random digits; together 17 digits, made at the first start and then
// kept in the saved state (core/state.cpp).
// ============================================================================================
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/random.h"
#include "core/state.h"
#include "platform/platform.h"

namespace {

constexpr int kNameChars = 13;
constexpr int kIdDateDigits = 8;
constexpr int kIdTimeDigits = 9;
constexpr int32_t kDefaultName[] = {46, 65, 77, 69};  // "Name"
constexpr char16_t kNoName[] = u"Name         ";    // the default name, as MyName reads it
constexpr char16_t kEnterName[] = u"Enter Name   ";

// A date field as the last two digits of "0" and its decimal form (the value itself for 0..99).
int TwoDigits(int value) {
  const String text = u"0" + NumberText(value);
  return NumberFromText(text.substr(text.size() - 2));
}

// The last `width` characters of 17 zeros followed by the decimal form of `value`.
String ZeroPadded(int32_t value, size_t width) {
  const String text = u"00000000000000000" + NumberText(value);
  return text.substr(text.size() - width);
}

}  // namespace

int NewUser() {
  for (int i = 0; i < 4; ++i) QELO_Username[i] = kDefaultName[i];
  SeedRnd(kSeedFromClock);
  const DateTime now = GetDate();
  QELO_UserIDA = now.year * 10000 + now.month * 100 + TwoDigits(now.day);
  // Added, not assigned: callers clear it first when a fresh value is wanted. The sum wraps
  // like the 32-bit integer it is, even on top of a hand-edited stored value.
  const int64_t add = int64_t{TwoDigits(now.hour)} * 10000000 + TwoDigits(now.minute) * 100000 +
                      TwoDigits(now.second) * 1000 + static_cast<int64_t>(Rnd() * 999.99);
  QELO_UserIDB = static_cast<int32_t>(static_cast<uint32_t>(QELO_UserIDB) +
                                      static_cast<uint32_t>(add));
  return 0;
}

const String& MyName() {
  // Built in place every call: the title menu asks for it every update, so it allocates once.
  static String name = [] {
    String buffer;
    buffer.reserve(kNameChars);
    return buffer;
  }();
  name.clear();
  // A code from a hand-edited state may be any 32-bit value: it wraps to a 16-bit unit.
  for (int i = 0; i < kNameChars; ++i) {
    name += static_cast<char16_t>(static_cast<uint32_t>(QELO_Username[i]) + 32u);
  }
  if (name == kNoName) name.assign(kEnterName);  // already padded to 13 characters
  return name;
}

String MyUserID() {
  return ZeroPadded(QELO_UserIDA, kIdDateDigits) + ZeroPadded(QELO_UserIDB, kIdTimeDigits);
}
