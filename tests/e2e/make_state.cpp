// ============================================================================================
// make_state.cpp — a player's saved state, written by the game's own state writer, for the
// end-to-end tests that start the real game as a given player.
//
//   XDG_DATA_HOME=DIR e2e_make_state IDENTITY NAME DIFFICULTY BEST TALLY
//
// The state holds the default settings, the 17-digit identity, the name (up to 13 characters)
// and one best score with its tally on difficulty 1, 2 or 3; every other score is 0. It goes
// where the game keeps it (DIR/crumbleguard/state), checksums and all, exactly as a game that
// had played that score and had that name entered would have saved it.
// ============================================================================================
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/score_table.h"
#include "core/state.h"
#include "online/online.h"
#include "online/protocol.h"
#include "platform/headless/headless.h"
#include "platform/state_store.h"

namespace {

constexpr size_t kIdentityDigits = 17;
constexpr size_t kIdDateDigits = 8;  // QELO_UserIDA; the other nine are QELO_UserIDB
constexpr size_t kNameChars = 13;

int Usage(const char* why) {
  std::fprintf(stderr, "e2e_make_state: %s\nusage: e2e_make_state IDENTITY NAME DIFFICULTY BEST TALLY\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Usage("five arguments");
  const std::string identity = argv[1], name = argv[2];
  const int difficulty = std::atoi(argv[3]);
  if (identity.size() != kIdentityDigits || identity.find_first_not_of("0123456789") != std::string::npos) {
    return Usage("the identity is 17 digits");
  }
  if (name.empty() || name.size() > kNameChars) return Usage("the name has 1 to 13 characters");
  if (difficulty < 1 || difficulty > kLocalDifficulties) return Usage("the difficulty is 1, 2 or 3");

  platform::headless::Enable();  // no window: only the state store is used
  bbInit();
  SetGameNumber(kScoreGameNumber);  // the saved state's checksums and game number use it
  SetDefaults();
  QELO_UserIDA = std::atoi(identity.substr(0, kIdDateDigits).c_str());
  QELO_UserIDB = std::atoi(identity.substr(kIdDateDigits).c_str());
  for (size_t i = 0; i < kNameChars; ++i) {
    QELO_Username[i] = (i < name.size() ? name[i] : ' ') - 32;  // codes are stored less 32
  }
  QELO_Score[kBoardStride * difficulty + kBoardBest] = std::atoi(argv[4]);
  QELO_Score[kBoardStride * difficulty + kBoardTally] = std::atoi(argv[5]);
  Save();
  if (platform::FlushState() != 0) {
    std::fprintf(stderr, "e2e_make_state: the state could not be written\n");
    return 1;
  }
  return 0;
}
