// ============================================================================================
// score_client.h — the game's side of the score protocol for the server's tests and benchmark:
// a request built the way the game builds it, sent over a new HTTP/1.0 connection as the game
// sends it, and the boards read back out of the answer.
//
//   PlayerReport p{"20240101123456789", "Lantern Ann", 1, 0, {{{120, 3}, {0, 0}, {4500, 12}}}};
//   HttpReply r = HttpGet("127.0.0.1", port, ScoreTarget(p));
//   AnswerBoards boards;
//   if (r.status == 200 && ReadAnswerBoards(r.body, &boards)) ...
//
// The request is built from the shared protocol functions (online/protocol.h) in the order of
// the game's own request builder: identity, name, game number, version and mode, then for mode 0
// the best score and tally of each difficulty, then the tag, each piece followed by "{"; the
// payload scrambled, then escaped with the markers. Nothing here depends on the server's code.
// ============================================================================================
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

constexpr int kReportDifficulties = 3;

struct ReportedScore {
  int64_t score = 0;
  int64_t tally = 0;
};

// What the game reports of one player: identity (17 digits), name (padded with blanks to the
// 13 characters the game sends), version, mode (0 stores the bests; any other mode only asks
// for the boards) and the best of each difficulty (difficulty L at [L - 1]).
struct PlayerReport {
  std::string identity;
  std::string name;
  int version = 1;
  int mode = 0;
  std::array<ReportedScore, kReportDifficulties> best{};
};

// The table the game scrambles its score requests with (online/protocol.h), built once.
const int32_t* ScoreTable();

// The payload before scrambling, as the game writes it.
std::string ScorePayload(const PlayerReport& report);
// The query the game would send for any payload, well-formed or not: "Game=0530&Score=" and the
// payload scrambled and escaped.
std::string ScoreQueryOf(const std::string& payload);
// The query the game sends: "Game=0530&Score=" and the scrambled, escaped payload.
std::string ScoreQuery(const PlayerReport& report);
// "/Scores.php?" and the query.
std::string ScoreTarget(const PlayerReport& report);

struct HttpReply {
  int status = 0;     // 0: no answer (error says why)
  std::string head;   // status line and headers
  std::string body;
  std::string error;
};

// One GET on a new connection to host:port (a numeric IPv4 or IPv6 address), HTTP/1.0 with a
// Host header, as the game's HTTP layer sends it, read until the server closes. extraHeaders
// are whole lines, each ending in "\r\n". Gives up after `timeout` in all.
HttpReply HttpGet(const std::string& host, int port, const std::string& target,
                  const std::string& extraHeaders = "",
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));

// One board entry as the game reads it from the answer: the name and the score.
struct AnswerEntry {
  std::string name;
  int64_t score = 0;
  bool operator==(const AnswerEntry& o) const { return name == o.name && score == o.score; }
};
// Each difficulty's five ranks as the game reads them (board L at [L - 1]); an empty rank is an
// empty name and 0.
using AnswerBoards = std::array<std::vector<AnswerEntry>, kReportDifficulties>;

// Reads an answer's boards where the game reads them ("OnlineScores", then 22 pieces per board,
// the name of rank k at piece 22 (L - 1) + 2 + 4k and its score after it). False when the text
// is not such an answer.
bool ReadAnswerBoards(const std::string& body, AnswerBoards* boards);

}  // namespace testsupport
