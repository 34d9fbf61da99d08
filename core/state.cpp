// ============================================================================================
// state.cpp — the saved state: settings, name, identity and local scores in one string.
//
// [SECTION] Text helpers    SplitText, NumberFromText
// [SECTION] Checksums       SettingsSum, IdentitySum, BlockSum
// [SECTION] Saved state     SetDefaults, Save, Load, LoadFromText
//
// Owns the meaning and defaults of the QELO_Set slots. Reads and writes QELO_Set[0..200],
// QELO_Username, QELO_UserIDA/B and QELO_Score; the online tables are never saved.
//
// Repairs are silent: a wrong settings checksum brings back the six defaulted slots, a wrong
// identity checksum makes a fresh identity, a wrong block checksum zeroes its 32 score entries,
// a state of another game keeps only its settings. Load never saves; the next Save writes a
// consistent string.
// ============================================================================================
#include "core/state.h"

#include <algorithm>
#include <climits>

#include "core/globals.h"
#include "core/kit_numbers.h"
#include "platform/platform.h"

// ============================================================================================
// [SECTION] Text helpers
// ============================================================================================

std::vector<std::u16string_view> SplitTextViews(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string_view> pieces;
  pieces.reserve(std::count(text.begin(), text.end(), separator) + 1);
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    if (end == std::u16string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::vector<String> SplitText(const String& text, char16_t separator) {
  const std::vector<std::u16string_view> views = SplitTextViews(text, separator);
  return std::vector<String>(views.begin(), views.end());
}

int32_t NumberFromText(std::u16string_view text) {
  constexpr size_t kMaxChars = 63;
  const size_t len = text.size() < kMaxChars ? text.size() : kMaxChars;
  // Each character as the 8-bit one the conversion sees; a 0 ends the text there.
  auto at = [&](size_t i) -> unsigned { return i < len ? (text[i] & 0xFFu) : 0u; };
  auto blank = [](unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); };

  size_t i = 0;
  while (blank(at(i))) ++i;
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';

  // The magnitude stops growing once it is past every 32-bit value: saturation, no overflow.
  constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
  int64_t magnitude = 0;
  for (unsigned c = at(i); c >= '0' && c <= '9'; c = at(++i)) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
  }
  if (negative) return magnitude >= kLimit ? INT32_MIN : static_cast<int32_t>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// ============================================================================================
// [SECTION] Checksums
// ============================================================================================
// Running sums folded one value at a time; the remainder takes the dividend's sign, as C++'s %
// does. 64-bit arithmetic keeps values from a hand-edited state from overflowing.

namespace {

int64_t SettingsModulus() { return int64_t{QELO_GameNum} + 1000; }  // 1530; also the identity's
int64_t BlockModulus() { return 23 * int64_t{QELO_GameNum} + 1237; }  // 13427

int32_t Fold(int32_t sum, int32_t value) {
  return static_cast<int32_t>((int64_t{sum} + value) % SettingsModulus());
}

int32_t FoldScore(int32_t sum, int k) {
  return static_cast<int32_t>((int64_t{k} + 1 + QELO_Score[k] + QELO_GameNum + sum) %
                              BlockModulus());
}

bool EndsBlock(int k) { return k % kScoreBlock == kScoreBlock - 1; }

}  // namespace

// ============================================================================================
// [SECTION] Saved state
// ============================================================================================

int SetDefaults() {
  const bool console = isOuya == 1;
  QELO_Set[kSetMusicVolume] = 7;
  QELO_Set[kSetSfxVolume] = 7;
  QELO_Set[kSetInvertLeft] = console ? 0 : 1;
  QELO_Set[kSetInvertRight] = console ? 0 : 1;
  QELO_Set[kSetOverscan] = console ? 5 : 0;
  QELO_Set[kSetFpsOverlay] = 0;
  return 0;
}

namespace {
// Every piece of a full state at its longest ("-2147483648|").
constexpr size_t kStatePieces = kPieceScores + kScoreLen + kScoreLen / kScoreBlock;
constexpr size_t kStateLongest = kStatePieces * 12;
}  // namespace

int Save() {
  QELO_Set[kSetGameNumber] = QELO_GameNum;

  // About 10,500 pieces written once into one string reserved for the longest state: the update
  // that saves neither regrows it nor makes a string per piece.
  String state;
  state.reserve(kStateLongest);
  auto piece = [&state](int64_t value) {
    AppendNumber(state, value);
    state += u'|';
  };
  state += kStateMagic;
  state += u'|';

  int32_t sum = 0;
  for (int i = 0; i < kSavedSettings; ++i) {
    piece(QELO_Set[i]);
    sum = Fold(sum, QELO_Set[i]);
  }
  piece(sum);

  sum = 0;
  for (int i = 0; i < kUsernameLen; ++i) {
    piece(QELO_Username[i]);
    sum = Fold(sum, QELO_Username[i]);
  }
  for (int32_t id : {QELO_UserIDA, QELO_UserIDB}) {
    piece(id);
    sum = Fold(sum, id);
  }
  piece(sum);

  sum = 0;
  for (int k = 0; k < kScoreLen; ++k) {
    piece(QELO_Score[k]);
    sum = FoldScore(sum, k);
    if (EndsBlock(k)) {
      piece(sum);
      sum = 0;
    }
  }
  SaveState(state);  // a failed write keeps the previous state and says why on standard error
  return 0;
}

int Load() { return LoadFromText(LoadState()); }

int LoadFromText(const String& state) {
  const std::vector<std::u16string_view> pieces = SplitTextViews(state, u'|');
  const int n = static_cast<int>(pieces.size());
  auto has = [&](int i) { return i < n; };
  auto number = [&](int i) { return NumberFromText(pieces[i]); };

  SetDefaults();
  QELO_UserIDA = 0;
  NewUser();

  if (pieces[0] != kStateMagic) return 0;

  int32_t sum = 0;
  for (int i = 0; i < kSavedSettings; ++i) {
    if (!has(kPieceSettings + i)) continue;
    QELO_Set[i] = number(kPieceSettings + i);
    sum = Fold(sum, QELO_Set[i]);
  }
  // Only the defaulted slots are reset; the games played and the rest keep what was read.
  if (has(kPieceSettingsSum) && number(kPieceSettingsSum) != sum) SetDefaults();
  if (QELO_Set[kSetGameNumber] != QELO_GameNum) {
    SetDefaults();
    return 0;
  }

  sum = 0;
  for (int i = 0; i < kUsernameLen; ++i) {
    if (!has(kPieceName + i)) continue;
    QELO_Username[i] = number(kPieceName + i);
    sum = Fold(sum, QELO_Username[i]);
  }
  bool repaired = false;
  if (has(kPieceIdA)) {
    QELO_UserIDA = number(kPieceIdA);
    sum = Fold(sum, QELO_UserIDA);
    if (has(kPieceIdB)) {
      QELO_UserIDB = number(kPieceIdB);
      sum = Fold(sum, QELO_UserIDB);
      if (has(kPieceIdSum) && number(kPieceIdSum) != sum) {
        QELO_UserIDA = 0;
        QELO_UserIDB = 0;
        NewUser();
        repaired = true;
      }
    }
  }
  // NewUser adds its time part to the stored one here, without clearing it first.
  if (!repaired && QELO_UserIDA == 0) NewUser();

  if (isOuya == 0 && QELO_Set[kSetOverscan] > 0) QELO_Set[kSetOverscan] = 0;
  QELO_Set[kSetScreenshot] = 0;
  QELO_ScreenshotMode = 0;
  QELO_DebugMode = QELO_Set[kSetFpsOverlay];

  // Every entry is folded into its block's sum, read or not; a block is compared only when its
  // check piece is present, and a mismatch zeroes the whole block.
  sum = 0;
  int q = kPieceScores;
  for (int k = 0; k < kScoreLen; ++k) {
    if (has(q)) QELO_Score[k] = number(q);
    sum = FoldScore(sum, k);
    if (EndsBlock(k) && has(q + 1)) {
      if (number(q + 1) != sum) {
        for (int j = k - (kScoreBlock - 1); j <= k; ++j) QELO_Score[j] = 0;
      }
      q += 2;
      sum = 0;
    } else {
      q += 1;
    }
  }
  return 0;
}
