// ============================================================================================
// request.h — the score server's request reader: the query of GET /Scores.php as the game sends
// it, into a checked request or a one-line reason.
//
// A pure function of the query text (no state, no I/O), so it is table-tested and fuzzed. The
// query is read as it comes: no percent-decoding and no "+" for a blank; the game's own escape
// markers (online/protocol.h) are the only escaping.
// ============================================================================================
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

constexpr int kDifficulties = 3;          // boards 1 .. 3
constexpr int kIdentityDigits = 17;       // the player's identity
constexpr int kNameChars = 13;            // the name as the game pads it
constexpr int64_t kScoreMax = 99999999;   // the largest score and tally taken

// One difficulty's best as the game reports it. A best of 0 is no entry.
struct ReportedBest {
  int64_t score = 0;
  int64_t tally = 0;
};

struct ScoreRequest {
  std::string identity;  // 17 digits
  std::string name;      // 13 characters, as sent (blanks kept); codes 32 .. 123
  int version = 0;       // the game's version, four digits
  int mode = 0;          // 0: the request carries scores and stores them
  std::array<ReportedBest, kDifficulties> best{};  // difficulty L at [L - 1]; mode 0 only
  bool Storing() const { return mode == 0; }
};

struct ReadResult {
  bool ok = false;
  std::string reason;  // when !ok: one line, no line break, for the 400 answer
  ScoreRequest request;
};

// Reads the query part of a /Scores.php target (the text after "?"), for instance
// "Game=0530&Score=...". Every request the game's own request builder makes for a name that was
// entered reads ok. A Score text that holds marker-shaped runs of its own is tried in at most 256
// readings, the markers first; the game sends a few pairs of names as the same text, and then
// the name read is the one with the earlier marker (request.cpp).
ReadResult ReadScoreQuery(std::string_view query);

}  // namespace scores
