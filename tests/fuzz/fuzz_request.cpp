// Fuzz target: the score server's request reader (ReadScoreQuery). The first byte chooses how
// the rest is used:
//   0  the query as the HTTP front hands it over, bytes as they are;
//   1  a payload, scrambled and escaped the game's way first, so runs get past the cipher and
//      the markers to the pieces;
//   2  a player's report (identity, name, version, mode, scores) made into a request by the
//      game's own steps (tests/support/score_client), which must read ok;
//   3  the same, with a marker-shaped run ("*!X!*", or "*!X!" before a marked character) put
//      into its scrambled identity or name: the identity and name that scramble to it, where
//      the game could have them, make a request that must read ok too.
// Whatever it reads must hold up: an ok request is one the game sends as exactly this Score text
// (built again from its fields, it gives the same text); a refusal has a one-line, plain reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/protocol.h"
#include "server/request.h"
#include "support/score_client.h"

namespace {

using testsupport::ScoreTable;

// Stops the run with the input saved: libFuzzer takes an abort for a crash.
void Check(bool holds) {
  if (!holds) std::abort();
}

bool AllDigits(const std::string& text) {
  return text.find_first_not_of("0123456789") == std::string::npos;
}

testsupport::PlayerReport AsReport(const scores::ScoreRequest& r) {
  testsupport::PlayerReport report;
  report.identity = r.identity;
  report.name = r.name;
  report.version = r.version;
  report.mode = r.mode;
  for (int level = 0; level < scores::kDifficulties; ++level) {
    report.best[level] = {r.best[level].score, r.best[level].tally};
  }
  return report;
}

// The reader's answer for query, checked; true with *out when it read ok.
bool Read(const std::string& query, scores::ScoreRequest* out) {
  const scores::ReadResult read = scores::ReadScoreQuery(query);
  if (!read.ok) {
    Check(!read.reason.empty() && read.reason.size() < 200);
    for (const char c : read.reason) Check(c >= ' ' && c <= '~');
    return false;
  }
  const scores::ScoreRequest& r = read.request;
  Check(r.identity.size() == scores::kIdentityDigits && AllDigits(r.identity));
  Check(r.name.size() == scores::kNameChars && r.name != "Enter Name   ");
  for (const char c : r.name) Check(c >= kCipherFirstCode && c < kCipherFirstCode + kCipherCodes);
  Check(r.version >= 0 && r.version <= 9999 && r.mode >= 0 && r.mode <= 9999);
  for (const scores::ReportedBest& b : r.best) {
    Check(b.score >= 0 && b.score <= scores::kScoreMax && b.tally >= 0 && b.tally <= scores::kScoreMax);
    Check(r.Storing() || (b.score == 0 && b.tally == 0));
  }
  // Built again the game's way, the request gives back the very Score text it was read from.
  const std::string again = testsupport::ScoreQuery(AsReport(r));
  const std::string score = "Score=";
  const size_t at = query.find("&" + score) != std::string::npos ? query.find("&" + score) + 1
                                                                   : query.find(score);
  Check(at != std::string::npos);
  const std::string text = query.substr(at + score.size(), query.find('&', at) - at - score.size());
  Check(again.substr(again.find(score) + score.size()) == text);
  *out = r;
  return true;
}

// Puts a marker-shaped run into the scrambled identity and name of report's request at `place`:
// "*!X!*" for an even `last`, else "*!X!" and a marked character. False when no identity of 17
// digits and name of the name entry's characters scramble to it.
bool PutRun(testsupport::PlayerReport* report, uint8_t place, uint8_t letter, uint8_t last) {
  const std::string letters = "ABCDEFGHIJKLMPQRSTU";
  const std::string marked = "&\\'`\"/>#^{<%?+$, ";  // those the scrambled text can hold
  const std::string payload = testsupport::ScorePayload(*report);
  std::u16string scrambled = ScrambleWith(ScoreTable(), std::u16string(payload.begin(), payload.end()));
  const size_t header = scores::kIdentityDigits + 1 + scores::kNameChars;
  const size_t at = place % (header - kMarkerLen + 1);
  const char16_t run[] = {u'*', u'!', char16_t(letters[letter % letters.size()]), u'!',
                          last % 2 == 0 ? u'*' : char16_t(marked[last / 2 % marked.size()])};
  scrambled.replace(at, kMarkerLen, run, kMarkerLen);
  const std::u16string back = Unscramble(ScoreTable(), scrambled);
  const std::string plain(back.begin(), back.begin() + header);
  const std::string identity = plain.substr(0, scores::kIdentityDigits);
  const std::string name = plain.substr(scores::kIdentityDigits + 1);
  if (!AllDigits(identity) || plain[scores::kIdentityDigits] != '{' ||
      name.find('?') != std::string::npos) {
    return false;
  }
  report->identity = identity;
  report->name = name;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  scores::ScoreRequest read;
  switch (data[0] % 4) {
    case 0:
      Read(rest, &read);
      break;
    case 1:
      Read(testsupport::ScoreQueryOf(rest), &read);
      break;
    default: {
      // identity 17, name 13, version 2, mode 1, scores 6 x 4 bytes: 57 bytes make a report;
      // then the run's place, letter and last character.
      if (rest.size() < (data[0] % 4 == 3 ? 60 : 57)) return 0;
      const auto byte = [&rest](size_t i) { return static_cast<uint8_t>(rest[i]); };
      testsupport::PlayerReport report;
      for (size_t i = 0; i < 17; ++i) report.identity += char('0' + byte(i) % 10);
      // The name entry's characters: the blank to "~" but "?".
      for (size_t i = 17; i < 30; ++i) {
        const char c = static_cast<char>(' ' + byte(i) % 95);
        report.name += c == '?' ? ' ' : c;
      }
      report.version = (byte(30) << 8 | byte(31)) % 10000;
      report.mode = byte(32) % 4 == 0 ? byte(32) : 0;
      for (int k = 0; k < 2 * scores::kDifficulties; ++k) {
        uint32_t n = 0;
        for (size_t i = 0; i < 4; ++i) n = n << 8 | byte(33 + 4 * k + i);
        const int64_t value = n % (scores::kScoreMax + 1);
        (k % 2 == 0 ? report.best[k / 2].score : report.best[k / 2].tally) = value;
      }
      if (data[0] % 4 == 3 && !PutRun(&report, byte(57), byte(58), byte(59))) return 0;
      if (report.name == "Enter Name   ") return 0;
      // Every request of the game reads ok; only a name can read as its twin (request.h).
      Check(Read(testsupport::ScoreQuery(report), &read));
      Check(read.identity == report.identity && read.version == report.version &&
            read.mode == report.mode);
      for (int level = 0; read.Storing() && level < scores::kDifficulties; ++level) {
        Check(read.best[level].score == report.best[level].score &&
              read.best[level].tally == report.best[level].tally);
      }
      break;
    }
  }
  return 0;
}
