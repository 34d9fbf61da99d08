// ============================================================================================
// answer.cpp — the answer text the game reads (answer.h).
//
// "OnlineScores", then for each difficulty L = 1 .. 3 its 22 pieces, every piece after a "{":
//   the difficulty number L;
//   for each rank k = 0 .. 4, best first: the name, the score, the tally and the Unix time the
//     score was first reached (an empty rank: an empty name and three 0);
//   the number of ranks filled.
// The game reads the names at pieces 22 (L - 1) + 2 + 4k and the scores one piece later. A name
// goes without its trailing blanks, and a "{" in it, which would split the answer, goes as "(".
// ============================================================================================
#include "server/answer.h"

namespace scores {

namespace {

constexpr char kAnswerTag[] = "OnlineScores";
constexpr char kSeparator = '{';
constexpr char kSeparatorInName = '(';

std::string AnswerName(const std::string& name) {
  std::string out = name.substr(0, name.find_last_not_of(' ') + 1);
  for (char& c : out) {
    if (c == kSeparator) c = kSeparatorInName;
  }
  return out;
}

}  // namespace

std::string WriteAnswer(const Boards& boards) {
  std::string out = kAnswerTag;
  const auto piece = [&out](const std::string& text) {
    out += kSeparator;
    out += text;
  };
  for (int level = 1; level <= kDifficulties; ++level) {
    const std::vector<BoardEntry>& board = boards.board[level - 1];
    piece(std::to_string(level));
    int filled = 0;
    for (int rank = 0; rank < kBoardRanks; ++rank) {
      if (rank < static_cast<int>(board.size())) {
        const BoardEntry& e = board[rank];
        piece(AnswerName(e.name));
        piece(std::to_string(e.score));
        piece(std::to_string(e.tally));
        piece(std::to_string(e.reached));
        ++filled;
      } else {
        for (const char* empty : {"", "0", "0", "0"}) piece(empty);
      }
    }
    piece(std::to_string(filled));
  }
  return out;
}

}  // namespace scores
