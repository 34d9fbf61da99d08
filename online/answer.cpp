// ============================================================================================
// answer.cpp — the score server's answer into the online tables.
//
// The answer is text in pieces separated by "{": the tag "OnlineScores", then 22 pieces per
// difficulty L (B = 22 (L - 1)): piece B + 2 + 4k is the name and B + 3 + 4k the score at rank
// k = 0..4, best first; the other pieces are not read. Each valid answer overwrites the slots
// 20 L + k of QELO_OnName and QELO_OnScore whose pieces it holds; a shorter answer leaves the
// rest as they were. What the board cannot show is kept out: a name keeps only what the font
// draws on one line (the characters from the blank to the tilde, without the backslash-n pair
// that breaks a line), at most kOnlineNameMax of them; a score that is negative or has more
// digits than the board's rows hold reads as 0, an empty entry, as a score piece without a
// number does (the row's name is still read). The online tables live for the run only.
// ============================================================================================
#include "core/globals.h"
#include "core/score_table.h"
#include "core/state.h"
#include "online/online.h"
#include "platform/platform.h"

namespace {

// The characters the font draws: the blank to the tilde. Any other code draws a button glyph
// (128..159), makes the character after it one (172), or draws nothing and moves the pen all the
// same, codes past the font's advance table the furthest.
bool FontDraws(char16_t c) { return c >= u' ' && c <= u'~'; }

// A name as the board can show it: the characters the font draws, without any backslash
// followed by "n", which text takes for a line break and which would put the rest of the name
// between the rows below; then at most kOnlineNameMax characters. Dropping a pair can bring the
// backslash before it next to another "n", so each "n" looks at the name kept so far.
String BoardName(const String& piece) {
  String name;
  for (const char16_t c : piece) {
    if (!FontDraws(c)) continue;
    if (c == u'n' && !name.empty() && name.back() == u'\\') {
      name.pop_back();
      continue;
    }
    name += c;
  }
  if (name.size() > kOnlineNameMax) name.resize(kOnlineNameMax);
  return name;
}

int32_t BoardScore(const String& piece) {
  const int32_t score = NumberFromText(piece);
  return score < 0 || score > kOnlineScoreMax ? 0 : score;
}

}  // namespace

int OnlineBoards() {
  const int fit = (kOnlineLen - kBoardRanks) / kBoardStride;  // both tables have kOnlineLen
  return QELO_Levels < 0 ? 0 : (QELO_Levels > fit ? fit : QELO_Levels);
}

int GameOnline::OnHttpRequestComplete(HttpRequest* request) {
  // Any completion, failed or not, of this request or an older one, allows the next request.
  QELO_CanSend = 1;
  const String text = request != nullptr ? request->ResponseText() : String();
  const size_t tagLength = sizeof kAnswerTag / sizeof kAnswerTag[0] - 1;
  if (text.size() >= tagLength && text.compare(0, tagLength, kAnswerTag) == 0) {
    ManageOnline(text);
  }
  // A finished request has done its work: the game made it, the game frees it, so a long
  // session of many score requests holds none of them.
  if (request == WebRequest) WebRequest = nullptr;
  delete request;
  return 0;
}

int GameOnline::ManageOnline(const String& text) {
  QELO_CanSend = 1;
  QELO_OnlineBoard = 1;
  const std::vector<String> pieces = SplitText(text, kFieldSeparator);
  const int n = static_cast<int>(pieces.size());
  if (pieces[0] != kAnswerTag) {
    QELO_OnlineBoard = 0;  // the tag with more text behind it: not an answer of ours
    return 0;
  }
  for (int level = 1; level <= OnlineBoards(); ++level) {
    for (int rank = 0; rank < kBoardRanks; ++rank) {
      const int slot = kBoardStride * level + rank;
      const int scorePiece = kAnswerBoardPieces * (level - 1) + 3 + kAnswerRankPieces * rank;
      if (scorePiece < n) QELO_OnScore[slot] = BoardScore(pieces[scorePiece]);
      if (scorePiece - 1 < n) QELO_OnName[slot] = BoardName(pieces[scorePiece - 1]);
    }
  }
  return 0;
}
