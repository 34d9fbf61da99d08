// ============================================================================================
// answer.h — the boards the server keeps and the answer text the game reads from them.
// ============================================================================================
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "server/request.h"

namespace scores {

constexpr int kBoardRanks = 5;  // entries per board in the answer

struct BoardEntry {
  std::string identity;
  std::string name;   // as stored (13 characters, blanks kept)
  int64_t score = 0;
  int64_t tally = 0;
  int64_t reached = 0;  // Unix time (s) the score was first reached
};

// The five best of each difficulty, best first, ties to the earlier time: board L at [L - 1].
struct Boards {
  std::array<std::vector<BoardEntry>, kDifficulties> board;
};

// The answer body as the game reads it: "OnlineScores", then 22 pieces per board, pieces
// separated by "{".
std::string WriteAnswer(const Boards& boards);

}  // namespace scores
