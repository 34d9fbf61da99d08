// ============================================================================================
// request.cpp — the score request: the player's best local scores, scrambled, escaped and sent.
//
// Payload (pieces joined, each followed by "{"): identity (17 digits), name (13 characters),
// game number, version and mode (four digits each), then for mode 0 the best score and its
// tally of every difficulty, then the tag "QELO{". URL: http://<host>/Scores.php?Game=0530&
// Score=<payload>. At most one request is meant to be out: QELO_CanSend is cleared here and
// set again by any completion (online/answer.cpp), by the focus coming back and by a forced
// send after a new name.
// ============================================================================================
#include "core/globals.h"
#include "core/kit_numbers.h"
#include "core/score_table.h"
#include "core/state.h"
#include "online/online.h"
#include "platform/platform.h"

namespace {

constexpr char16_t kNoNameYet[] = u"Enter Name   ";

}  // namespace

int GameOnline::SendScores(int mode) {
  if (QELO_AllowName == 0 || QELO_CanSend != 1) return 0;
  if (MyName() == kNoNameYet) return 0;  // the server hears of a player only once named
  QELO_CanSend = 0;

  String payload = MyUserID();
  for (const String& piece : {MyName(), FourDigits(QELO_GameNum), FourDigits(QELO_GameVersion),
                              FourDigits(mode)}) {
    payload += kFieldSeparator;
    payload += piece;
  }
  payload += kFieldSeparator;
  if (mode == 0) {
    for (int level = 1; level <= OnlineBoards(); ++level) {
      payload += NumberText(QELO_Score[kBoardStride * level + kBoardBest]);
      payload += kFieldSeparator;
      payload += NumberText(QELO_Score[kBoardStride * level + kBoardTally]);
      payload += kFieldSeparator;
    }
  }
  payload += kPayloadTag;

  const String base = u"http://" + ScoreServerHost() + kScorePath + u"?Game=" +
                      FourDigits(QELO_GameNum) + u"&Score=";
  GetURL(base, Scramble(payload), 1);
  return 0;
}

int GameOnline::GetURL(const String& base, const String& payload, int flag) {
  const String url = base + (flag == 1 ? EscapeMarkers(payload) : payload);
  // A request still out is not cancelled; each one is freed once its completion has been
  // delivered (OnHttpRequestComplete).
  auto* request = new HttpRequest();
  request->New(u"GET", url, this);
  WebRequest = request;
  request->Send();
  return 0;
}
