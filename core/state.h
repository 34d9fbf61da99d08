// Saved state (settings, name, identity, local scores) and the player's identity.
#pragma once
#include <string_view>
#include <vector>

#include "core/globals.h"

// ---- Settings slots of QELO_Set (the saved ones are 0 .. kSavedSettings - 1) ----------------
constexpr int kSetMusicVolume = 0;   // 0..10
constexpr int kSetSfxVolume = 1;     // 0..10
constexpr int kSetGamesPlayed = 5;
constexpr int kSetGameNumber = 6;    // must match QELO_GameNum for name, identity, scores to load
constexpr int kSetInvertLeft = 11;   // invert the Y axis of the left stick
constexpr int kSetInvertRight = 12;  // ... of the right stick
constexpr int kSetOverscan = 21;     // 0..10, console only
constexpr int kSetFpsOverlay = 22;
constexpr int kSetScreenshot = 23;
constexpr int kSavedSettings = 201;
constexpr int kSetSetLast = 249;    // SetSet changes slots 0..249 only
constexpr int kSetSetRead = -3717;  // SetSet given this value reads the slot instead
constexpr int kVolumeMax = 10;   // both volumes run 0..10
constexpr int kOverscanMax = 10;

// ---- The saved-state string ------------------------------------------------------------------
// Pieces, each followed by "|": the magic, 201 settings and their checksum, 16 name codes, the
// two ids and their checksum, then the 10,000 score entries with a checksum behind every 32nd.
constexpr char16_t kStateMagic[] = u"QELO_v2.0";
constexpr int kPieceSettings = 1;
constexpr int kPieceSettingsSum = kPieceSettings + kSavedSettings;  // 202
constexpr int kPieceName = kPieceSettingsSum + 1;                   // 203
constexpr int kPieceIdA = kPieceName + kUsernameLen;                // 219
constexpr int kPieceIdB = kPieceIdA + 1;                            // 220
constexpr int kPieceIdSum = kPieceIdB + 1;                          // 221
constexpr int kPieceScores = kPieceIdSum + 1;                       // 222
constexpr int kScoreBlock = 32;  // score entries per block checksum

int SetDefaults();
int Save();
int Load();
// Load's reading of a given string instead of the stored one (Load passes LoadState()).
int LoadFromText(const String& state);
int NewUser();
// The name as 13 characters, "Enter Name   " while it is the default one. The text lives until
// the next call.
const String& MyName();
String MyUserID();

// ---- Text helpers shared with the score answer ----------------------------------------------
// The pieces of text between separators, empty pieces included ("a||" gives "a", "", "").
std::vector<String> SplitText(const String& text, char16_t separator);
// The same pieces as views into `text`, valid while it lives: a whole saved state is read
// without a string per piece.
std::vector<std::u16string_view> SplitTextViews(std::u16string_view text, char16_t separator);
// A number from text by the atoi rule over at most the first 63 characters, each cut to its low
// 8 bits: leading blanks, an optional sign, digits up to the first non-digit; 0 without digits.
// A number beyond the 32-bit range saturates to INT32_MIN / INT32_MAX.
int32_t NumberFromText(std::u16string_view text);
