// ============================================================================================
// scores.cpp — the score displays: the menus' score board (local five best with a graph of the
// five latest, and the server's five best mirrored on the other side) and the play panel (the
// eased score between the next online and local scores to beat).
//
// [SECTION] Number texts   ScoreRowText, PlainNumber
// [SECTION] Score board    Draw_Scoreboard
// [SECTION] Play panel     ShowScores
//
// Reads QELO_Score, QELO_OnScore, QELO_OnName, QELO_LastPlay, QELO_LastRank and the difficulty
// list's highlight; writes only the displayed score of each player's record (kPlrShownScore).
// ============================================================================================
#include <cmath>
#include <string>

#include "core/draw.h"
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/menu_slots.h"
#include "core/score_table.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/widgets.h"
#include "world/layout.h"

using namespace screens;

namespace {

// The player record's fields (kPlrStride, kPlrScore, kPlrShownScore): world/layout.h; a row's
// width (kBoardRowChars): core/score_table.h.

// ============================================================================================
// [SECTION] Number texts
// ============================================================================================

// Decimal digits of v into out, reusing its storage.
void PlainNumber(int v, String& out) {
  out.clear();
  AppendNumber(out, v);
}

// A table row's score: right-aligned in eight characters; longer numbers keep their last eight.
void ScoreRowText(int v, String& out) {
  static String digits;
  PlainNumber(v, digits);
  out.assign(kBoardRowChars, u' ');
  out += digits;
  out.erase(0, out.size() - kBoardRowChars);
}

// A highlighted row sways: three units in x over 1080 ms, one in y over 1620 ms.
float SwayX() { return 3.0f * KitSinDegF(static_cast<float>(Millisecs()) / 3.0f); }
float SwayY() { return -KitCosDegF(static_cast<float>(Millisecs()) / 4.5f); }

// The difficulty the list highlights, or 0 when its highlight is outside the list.
int HighlightedDifficulty() {
  const int sel = QELO_MenuPos[kMenuListSel];
  return (sel >= 0 && sel < QELO_MenuPos[kMenuListCount]) ? sel + 1 : 0;
}

int BestSlot(int difficulty) { return kBoardStride * difficulty; }

}  // namespace

// ============================================================================================
// [SECTION] Score board
// ============================================================================================

namespace {

void LocalBoard(float x, float y) {
  static String row;
  ResetDraw();
  DrawImg(kImgScoreboard, x, y, 0);
  SetSize(0.5f);
  const int y0 = static_cast<int>(y - 96.0f);
  static const String title = u"Top 5";
  Text(x - 64.0f, static_cast<float>(y0), title, 1.0f, 1.0f);

  const int t = HighlightedDifficulty();
  if (t == 0) return;
  const int base = BestSlot(t);
  for (int k = 0; k < kBoardRanks; ++k) {
    float rx = x - 56.0f;
    float ry = static_cast<float>(y0 + 40 + 28 * k);
    if (t == QELO_LastPlay && k == QELO_LastRank) {
      rx += SwayX();
      ry += SwayY();
    }
    ScoreRowText(QELO_Score[base + k], row);
    Text(rx, ry, row, 1.0f, 1.0f);
  }

  // The five latest as stars, their height a share of the best, tied to the bottom of the screen.
  const float best = QELO_Score[base] == 0 ? 1.0f : static_cast<float>(QELO_Score[base]);
  SetSize(0.4f);
  for (int k = 0; k < kBoardRanks; ++k) {
    Ink(k + 1, 1.0f);
    Alpha(1.0f);
    SetRot(15.0f * static_cast<float>(k));
    const float latest = static_cast<float>(QELO_Score[base + kBoardLatest + k]);
    DrawImg(kImgStars, x - 100.0f + 22.0f * static_cast<float>(k),
            static_cast<float>(jscrh - 78) - 40.0f * latest / best, 0);
  }
}

void OnlineBoard(float x, float y) {
  static String row;
  const float xo = static_cast<float>(jscrw) - x;
  ResetDraw();
  SetSize(-1.0f, 1.0f);
  DrawImg(kImgScoreboard, xo, y, 0);
  SetSize(0.45f);
  const int y0 = static_cast<int>(y - 96.0f);
  static const String title = u"Online";
  Text(xo + 64.0f, static_cast<float>(y0), title, 1.0f, 1.0f);

  const int t = HighlightedDifficulty();
  if (t == 0) return;
  const int base = BestSlot(t);
  for (int k = 0; k < kBoardRanks; ++k) {
    float px = xo + 56.0f;
    float py = static_cast<float>(y0 + 30 + 38 * k);
    // The row holding the player's own best moves.
    if (QELO_OnScore[base + k] == QELO_Score[base]) {
      px += SwayX();
      py += SwayY();
    }
    Text(px - 50.0f, py, QELO_OnName[base + k], 0.0f, 1.0f);
    ScoreRowText(QELO_OnScore[base + k], row);
    Text(px, py + 16.0f, row, 1.0f, 1.0f);
  }
}

}  // namespace

int Draw_Scoreboard(float x, float y, int third, int fourth) {
  if (fourth == 0) LocalBoard(x, y);
  if (QELO_OnlineBoard == 1 && third == 0) OnlineBoard(x, y);
  return 0;
}

// ============================================================================================
// [SECTION] Play panel
// ============================================================================================

namespace {

// The rank (1..5) of the next score to beat in a five-best table: the lowest entry that is not
// empty and that d has not yet passed (an equal score is not beaten yet), else first place.
int TargetRank(const int32_t* table, int d) {
  for (int r = kBoardRanks; r >= 2; --r) {
    if (table[r - 1] != 0 && table[r - 1] >= d) return r;
  }
  return 1;
}

void ScoresToBeat(float cx, int d) {
  static String number;
  static const String kRankWords[kBoardRanks] = {u"1st", u"2nd", u"3rd", u"4th", u"5th"};
  const int t = QELO_GameType;
  if (t < 0 || BestSlot(t) + kBoardRanks > kScoreLen) return;
  const int base = BestSlot(t);
  SetSize(0.35f);
  Alpha(0.75f);

  if (QELO_OnScore[base] > 0) {
    const int r = TargetRank(&QELO_OnScore[base], d);
    if (r == 1 && d > QELO_OnScore[base]) SetCol(100, 180, 255);
    else SetCol(255, 255, 100);
    PlainNumber(QELO_OnScore[base + r - 1], number);
    Text(cx - 128.0f, 24.0f, number, 1.0f, 1.0f);
    SetCol(255, 180, 100);
    Text(cx - 128.0f, 8.0f, QELO_OnName[base + r - 1], 1.0f, 1.0f);
  }

  const int r = TargetRank(&QELO_Score[base], d);
  if (r == 1 && (d > QELO_Score[base] || QELO_Score[base] == 0)) SetCol(100, 180, 255);
  else SetCol(255, 255, 100);
  PlainNumber(QELO_Score[base + r - 1], number);
  Text(cx + 128.0f, 24.0f, number, 1.0f, 1.0f);
  SetCol(255, 180, 100);
  Text(cx + 128.0f, 8.0f, kRankWords[r - 1], 1.0f, 1.0f);
}

}  // namespace

int ShowScores(int a1, int a2, int a3, int a4, int a5, int a6) {
  (void)a1;
  (void)a2;  // the game shows nothing that depends on them
  ResetDraw();
  if (QELO_ScreenshotMode != 0) return 0;

  const int n = 1 + (a3 > 0) + (a4 > 0) + (a5 > 0) + (a6 > 0);
  const int w = jscrw / n;
  static String number;
  for (int p = 1; p <= n; ++p) {
    const float cx = static_cast<float>(w / 2 + (p - 1) * w);
    SetSize(n > 2 ? 0.5f : 0.75f);
    SetCol(100, 255, 100, 0.75f);

    // The shown score closes a sixth of the gap every update and lands exactly on the score.
    float& shown = plr[kPlrStride * (p - 1) + kPlrShownScore];
    const float score = plr[kPlrStride * (p - 1) + kPlrScore];
    shown += (score - shown) / 6.0f;
    if (std::fabs(shown - score) < 1.0f) shown = score;

    const int d = static_cast<int>(shown);
    PlainNumber(d, number);
    Text(cx, 16.0f, number, 1.0f, 1.0f);
    if (n == 1) ScoresToBeat(cx, d);
  }
  return 0;
}
