// Online score table: scrambling, the score request's helpers and the score answer's layout.
#pragma once
#include "core/globals.h"
#include "core/score_table.h"
#include "online/protocol.h"
#include "platform/platform.h"

// The difficulties (1 .. this) whose table blocks (core/score_table.h) fit the arrays:
// QELO_Levels, at most 498.
int OnlineBoards();

// ---- Score request -------------------------------------------------------------------------
constexpr char16_t kScorePath[] = u"/Scores.php";
constexpr char16_t kPayloadTag[] = u"QELO{";
constexpr char16_t kFieldSeparator = u'{';  // between payload pieces and answer pieces

int SetGameNumber(int n);
int SetScrambleWord(const String& word);
int Rescramble();
String Scramble(const String& text);
// EscapeMarkers (the 19 URL markers) comes from online/protocol.h.
// The last four characters of "0000" followed by the decimal form of n (530 gives "0530").
String FourDigits(int32_t n);

// ---- Score answer --------------------------------------------------------------------------
constexpr char16_t kAnswerTag[] = u"OnlineScores";
constexpr int kAnswerBoardPieces = 22;  // pieces per difficulty in the answer
constexpr int kAnswerRankPieces = 4;    // name, score and two more per rank
// An online name keeps the characters the font draws on one line, at most this many: what the
// board's column has room for. A name starts 6 units right of the screen's left edge, 9 while
// its row sways, behind the text's leading blank of 24 x 0.45 = 10.8 units; each character moves
// the pen at most 24 x 0.45 = 10.8 units (the font's widest advance, the blank's). The column
// ends where the difficulty list starts, at a quarter of the 800-unit screen: 200, and
// (200 - 9 - 10.8) / 10.8 = 16.7. The game's own names have 13 characters. Any other character,
// a longer name or a line break inside one can only come from a broken or hostile server.
// The board's picture is 256 units wide, centred on the screen's edge: it ends at 128. The 13th
// character of a name stands centred where the 12 before it have moved the pen: at 6 + 10.8 +
// 0.45 x (their advances). That is 6 + 10.8 + 12 x 9.9 = 135.6 when each advances 22 (most
// characters: every capital and digit, every small letter but i, j and l), past the picture's
// end; 65.4 when each is one of the narrowest (9: ! ' , . : ; ` l |); at most 146.4, after
// twelve blanks (24); 3 more while the row sways. So the game's own longest names, 13
// characters, reach past the picture unless narrow characters shorten them.
constexpr size_t kOnlineNameMax = 14;
// The largest score the online board shows whole: its rows hold kBoardRowChars digits. A negative
// or longer score can only come from a broken or hostile server; it reads as 0, an empty entry,
// like a score piece without a number.
constexpr int32_t OnlineAllNines(int digits) {
  int32_t nines = 0;
  for (int k = 0; k < digits; ++k) nines = 10 * nines + 9;
  return nines;
}
constexpr int32_t kOnlineScoreMax = OnlineAllNines(kBoardRowChars);  // 99,999,999

// The score request and its answer: the application object's part of the network (MyGame
// inherits it, app/mygame.h). The request hands the object itself to the framework as the
// receiver of its completion.
class GameOnline : public virtual IOnHttpRequestComplete {
 public:
  HttpRequest* WebRequest = nullptr;  // the score request issued last

  int OnHttpRequestComplete(HttpRequest* request) override;
  int SendScores(int mode);
  int GetURL(const String& base, const String& payload, int flag);
  int ManageOnline(const String& text);
};
