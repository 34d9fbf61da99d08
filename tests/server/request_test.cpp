// The score request reader: hand-made queries, valid and breaking each rule, and requests made
// the way the game makes them, names with "{", "|", "}", "~" and blanks, and scrambled texts that
// hold marker-shaped runs of their own.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "online/protocol.h"
#include "server/request.h"
#include "support/score_client.h"

namespace {

using scores::ReadScoreQuery;

// ---- Requests as the game makes them --------------------------------------------------------

std::u16string Wide(const std::string& text) { return {text.begin(), text.end()}; }
std::string Narrow(const std::u16string& text) { return {text.begin(), text.end()}; }

// The payload's pieces; Payload() joins them the game's way, each followed by "{", then the tag.
struct Pieces {
  std::string identity = "20261212093015123";
  std::string name = "Lantern Lou  ";
  std::string game = "0530";
  std::string version = "0001";
  std::string mode = "0000";
  std::vector<std::string> numbers = {"120", "3", "4500", "41", "77777", "509"};
  std::string tag = "QELO{";

  std::string Payload() const {
    std::string out;
    for (const std::string& piece : {identity, name, game, version, mode}) out += piece + "{";
    for (const std::string& n : numbers) out += n + "{";
    return out + tag;
  }
};

// The query and the Score text the game sends for a payload.
std::string Query(const std::string& payload) { return testsupport::ScoreQueryOf(payload); }
std::string ScoreText(const std::string& payload) {
  const std::string query = Query(payload);
  return query.substr(query.find("Score=") + 6);
}

// The Score text with its first marker of `marked` put back by `by`.
std::string Unmarked(std::string text, const std::string& marker, const std::string& by) {
  const size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  return text.replace(at, marker.size(), by);
}

// A reason is one line of plain text for a 400 answer.
void ExpectPlainLine(const std::string& reason) {
  EXPECT_FALSE(reason.empty());
  EXPECT_LT(reason.size(), 200u);
  for (const char c : reason) EXPECT_TRUE(c >= ' ' && c <= '~') << int(c) << " in " << reason;
}

// ---- Hand-made queries --------------------------------------------------------------------

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

Pieces With(void (*change)(Pieces&)) {
  Pieces p;
  change(p);
  return p;
}

TEST(ScoreQuery, HandMadeQueries) {
  const std::string base = Pieces().Payload();
  const std::string text = ScoreText(base);
  const Pieces nonStoring = With([](Pieces& p) {
    p.mode = "0001";
    p.numbers.clear();
  });
  const struct {
    const char* what;
    std::string query;
    const char* reason;  // a word of the reason; nullptr: reads ok
  } cases[] = {
      // Valid.
      {"the game's own request", Query(base), nullptr},
      {"Score before Game", "Score=" + text + "&Game=0530", nullptr},
      {"a request without scores", Query(nonStoring.Payload()), nullptr},
      {"another mode without scores", Query(With([](Pieces& p) {
                                              p.mode = "9999";
                                              p.numbers.clear();
                                            }).Payload()),
       nullptr},
      {"the smallest and largest numbers", Query(With([](Pieces& p) {
                                                   p.numbers = {"0", "99999999", "0", "0",
                                                                "99999999", "99999999"};
                                                 }).Payload()),
       nullptr},
      {"a name of separators and blanks", Query(With([](Pieces& p) {
                                                  p.name = "{Lou{ {{    {";
                                                }).Payload()),
       nullptr},
      {"a name of blanks", Query(With([](Pieces& p) { p.name = std::string(13, ' '); }).Payload()),
       nullptr},
      // The query.
      {"an empty query", "", "without \"=\""},
      {"no Score", "Game=0530", "no Score"},
      {"no Game", "Score=" + text, "no Game"},
      {"Game twice", Query(base) + "&Game=0530", "Game twice"},
      {"Score twice", Query(base) + "&Score=" + text, "Score twice"},
      {"a third parameter", Query(base) + "&x=1", "other than Game and Score"},
      {"a parameter's name in lower case", "game=0530&Score=" + text, "other than"},
      {"a trailing \"&\"", Query(base) + "&", "without \"=\""},
      {"Game without its zero", "Game=530&Score=" + text, "Game is not 0530"},
      {"another game", "Game=0531&Score=" + text, "Game is not 0530"},
      {"a percent-escape for a marker", "Game=0530&Score=" + Unmarked(text, "*!J!*", "%7B"),
       "percent"},
      {"a \"+\" for a marked blank", "Game=0530&Score=" + Unmarked(text, "*!U!*", "+"), "bare"},
      {"a blank as it is", "Game=0530&Score=" + Unmarked(text, "*!U!*", " "), "bare"},
      {"a byte past ASCII", "Game=0530&Score=" + text + "\xc3\xa9", "alphabet"},
      {"a tilde", "Game=0530&Score=~" + text, "alphabet"},
      {"a control character", "Game=0530&Score=" + text + "\n", "alphabet"},
      {"a Score longer than the game's longest", "Game=0530&Score=" + std::string(531, 'a'),
       "longer"},
      {"overlapping marker-shaped runs only", "Game=0530&Score=" + Repeat("*!A!", 100) + "*",
       "the identity"},
      // The payload's pieces.
      {"an empty Score", "Game=0530&Score=", "the identity is missing"},
      {"a short identity", Query(With([](Pieces& p) { p.identity.pop_back(); }).Payload()),
       "the identity is cut short"},
      {"a long identity", Query(With([](Pieces& p) { p.identity += "1"; }).Payload()),
       "the identity is not followed by"},
      {"a letter in the identity", Query(With([](Pieces& p) { p.identity[4] = 'x'; }).Payload()),
       "the identity holds a character that is not a digit"},
      {"a short name", Query(With([](Pieces& p) { p.name.pop_back(); }).Payload()),
       "the name is not followed by"},
      {"a long name", Query(With([](Pieces& p) { p.name += "x"; }).Payload()),
       "the name is not followed by"},
      {"the default name", Query(With([](Pieces& p) { p.name = "Enter Name   "; }).Payload()),
       "the name is the game's default"},
      {"another game number", Query(With([](Pieces& p) { p.game = "0531"; }).Payload()),
       "the game number"},
      {"a short version", Query(With([](Pieces& p) { p.version = "01"; }).Payload()),
       "the version is cut short"},
      {"a letter in the version", Query(With([](Pieces& p) { p.version = "0a01"; }).Payload()),
       "the version holds"},
      {"a three-digit mode", Query(With([](Pieces& p) { p.mode = "000"; }).Payload()),
       "the mode is cut short"},
      {"mode 0000 without scores", Query(With([](Pieces& p) { p.numbers.clear(); }).Payload()),
       "the score of difficulty 1 is not a decimal number"},
      {"scores in another mode", Query(With([](Pieces& p) { p.mode = "0001"; }).Payload()),
       "the tag"},
      {"a score past 99,999,999",
       Query(With([](Pieces& p) { p.numbers[2] = "100000000"; }).Payload()),
       "the score of difficulty 2 is over 99,999,999"},
      {"a tally past 99,999,999",
       Query(With([](Pieces& p) { p.numbers[5] = "999999999"; }).Payload()),
       "the tally of difficulty 3 is over"},
      {"a negative score", Query(With([](Pieces& p) { p.numbers[0] = "-1"; }).Payload()),
       "the score of difficulty 1 is not a decimal number"},
      {"a leading zero", Query(With([](Pieces& p) { p.numbers[1] = "03"; }).Payload()),
       "the tally of difficulty 1 has a leading zero"},
      {"an empty score", Query(With([](Pieces& p) { p.numbers[4] = ""; }).Payload()),
       "the score of difficulty 3 is empty"},
      {"a tally missing", Query(With([](Pieces& p) { p.numbers.pop_back(); }).Payload()),
       "the tally of difficulty 3 is not a decimal number"},
      {"another tag", Query(With([](Pieces& p) { p.tag = "QELA{"; }).Payload()),
       "the tag is not the game's"},
      {"the tag without its \"{\"", Query(With([](Pieces& p) { p.tag = "QELO"; }).Payload()),
       "the tag is cut short"},
      {"text after the tag", Query(With([](Pieces& p) { p.tag = "QELO{x"; }).Payload()),
       "the tag is followed by more text"},
      {"a payload ending after the identity", Query("20261212093015123{"),
       "the name is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const scores::ReadResult read = ReadScoreQuery(c.query);
    if (c.reason == nullptr) {
      EXPECT_TRUE(read.ok) << read.reason;
      continue;
    }
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
    ExpectPlainLine(read.reason);
  }
}

TEST(ScoreQuery, ReadsEveryPiece) {
  const scores::ReadResult read = ReadScoreQuery(Query(Pieces().Payload()));
  ASSERT_TRUE(read.ok) << read.reason;
  const scores::ScoreRequest& r = read.request;
  EXPECT_EQ(r.identity, "20261212093015123");
  EXPECT_EQ(r.name, "Lantern Lou  ");
  EXPECT_EQ(r.version, 1);
  EXPECT_EQ(r.mode, 0);
  EXPECT_TRUE(r.Storing());
  const int64_t best[][2] = {{120, 3}, {4500, 41}, {77777, 509}};
  for (int level = 0; level < scores::kDifficulties; ++level) {
    EXPECT_EQ(r.best[level].score, best[level][0]);
    EXPECT_EQ(r.best[level].tally, best[level][1]);
  }

  Pieces other;
  other.name = "{Lou{ {{    {";
  other.version = "0427";
  other.mode = "0002";
  other.numbers.clear();
  const scores::ReadResult none = ReadScoreQuery(Query(other.Payload()));
  ASSERT_TRUE(none.ok) << none.reason;
  EXPECT_EQ(none.request.name, "{Lou{ {{    {");
  EXPECT_EQ(none.request.version, 427);
  EXPECT_EQ(none.request.mode, 2);
  EXPECT_FALSE(none.request.Storing());
  for (const auto& b : none.request.best) EXPECT_EQ(b.score + b.tally, 0);
}

// ---- Requests the game makes ------------------------------------------------------------------

// The characters the name entry offers: the blank, "!" to ">" and "@" to "~" ("?" is never
// reached). "|", "}" and "~" are outside the cipher's alphabet and travel as blanks.
std::string NameEntryCharacters() {
  std::string chars = " ";
  for (char c = '!'; c <= '~'; ++c) {
    if (c != '?') chars += c;
  }
  return chars;
}
bool Enterable(const std::string& name) {
  return name.find_first_not_of(NameEntryCharacters()) == std::string::npos;
}
std::string AsSent(std::string name) {
  for (char& c : name) {
    if (c == '|' || c == '}' || c == '~') c = ' ';
  }
  return name;
}

// A random request of the game: a name from the name entry's characters (not the default), a
// version, mostly mode 0000 with scores of every length from 0 to 99,999,999.
Pieces RandomRequest(std::mt19937& rng) {
  const std::string chars = NameEntryCharacters();
  const auto below = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  Pieces p;
  p.identity.clear();
  for (int i = 0; i < scores::kIdentityDigits; ++i) p.identity += char('0' + below(10));
  do {
    p.name.clear();
    for (int i = 0; i < scores::kNameChars; ++i) p.name += chars[below(chars.size())];
  } while (p.name == "Enter Name   ");
  p.version = std::to_string(10000 + below(10000)).substr(1);
  p.mode = below(8) == 0 ? std::to_string(10001 + below(9999)).substr(1) : "0000";
  p.numbers.clear();
  if (p.mode == "0000") {
    for (int i = 0; i < 2 * scores::kDifficulties; ++i) {
      uint32_t limit = 1;
      for (uint32_t digits = 1 + below(8); digits > 0; --digits) limit *= 10;
      p.numbers.push_back(std::to_string(below(limit)));
    }
    if (below(10) == 0) p.numbers[below(6)] = "99999999";
  }
  return p;
}

// The request read back as the game built it; "" when it is, else what differs.
std::string ReadBack(const Pieces& sent, const std::string& query) {
  const scores::ReadResult read = ReadScoreQuery(query);
  if (!read.ok) return "refused: " + read.reason;
  const scores::ScoreRequest& r = read.request;
  std::string wrong;
  if (r.identity != sent.identity) wrong += " identity " + r.identity;
  if (r.name != AsSent(sent.name)) wrong += " name [" + r.name + "] for [" + sent.name + "]";
  if (r.version != std::stoi(sent.version)) wrong += " version";
  if (r.mode != std::stoi(sent.mode)) wrong += " mode";
  for (int level = 0; level < scores::kDifficulties; ++level) {
    const bool has = !sent.numbers.empty();
    if (r.best[level].score != (has ? std::stoll(sent.numbers[2 * level]) : 0) ||
        r.best[level].tally != (has ? std::stoll(sent.numbers[2 * level + 1]) : 0)) {
      wrong += " difficulty " + std::to_string(level + 1);
    }
  }
  return wrong;
}

TEST(ScoreQuery, EveryRequestOfTheGameReadsBack) {
  std::mt19937 rng(530);
  for (int n = 0; n < 5000; ++n) {
    const Pieces sent = RandomRequest(rng);
    const std::string query = Query(sent.Payload());
    ASSERT_EQ(ReadBack(sent, query), "") << "request " << n << ": " << query;
  }
}

// The request read, written again the game's way.
Pieces AsBuilt(const scores::ScoreRequest& r) {
  const auto four = [](int n) { return std::to_string(10000 + n).substr(1); };
  Pieces p;
  p.identity = r.identity;
  p.name = r.name;
  p.version = four(r.version);
  p.mode = four(r.mode);
  p.numbers.clear();
  for (int level = 0; r.Storing() && level < scores::kDifficulties; ++level) {
    p.numbers.push_back(std::to_string(r.best[level].score));
    p.numbers.push_back(std::to_string(r.best[level].tally));
  }
  return p;
}

// The scrambled text can hold "*", "!" and capitals, so a name can make it spell a marker
// ("*!X!*" as it is), or the start of one right before a marker ("*!X!" then "*!Y!*"). Such names
// are searched for: a random request's scrambled name overwritten with a run, and the name that
// scrambles to it, if the name entry can make it. Each kind must turn up, and reading every run
// as a marker must misread it.
// The game's escaping is not one to one inside a name: "*!X!*!Y!*" is what it sends for "*!X!"
// before the marker Y and also for the marker X before "!Y!*"; a run as it is beside a marker
// swaps with it the same way. Two names then make the same query, and the reader takes the one
// with the earlier marker: it reads a request that the game sends as exactly this query, with
// every piece besides the name as sent. A run alone among the name's characters has no such
// twin (the other readings are 4 characters short), and the name reads back as it was.
TEST(ScoreQuery, LiteralMarkerShapedRunsReadBack) {
  const std::string letters = "ABCDEFGHIJKLMPQRSTU";  // the markers' letters
  // The marked characters inside the cipher's alphabet, which the scrambled text can hold.
  const std::u16string marked = u"&\\'`\"/>#^{<%?+$, ";
  const size_t kNameAt = scores::kIdentityDigits + 1;
  constexpr int kWanted = 40;
  std::mt19937 rng(4101);
  int found[2] = {0, 0};  // whole runs, runs before a marker
  int alone = 0;          // whole runs with no marker elsewhere in the name
  for (int tries = 0; tries < 20000 && (found[0] < kWanted || found[1] < kWanted); ++tries) {
    Pieces sent = RandomRequest(rng);
    std::u16string scrambled = ScrambleWith(testsupport::ScoreTable(), Wide(sent.Payload()));
    const int kind = static_cast<int>(rng() % 2);
    if (found[kind] == kWanted) continue;
    std::u16string run = u"*!";
    run += char16_t(letters[rng() % letters.size()]);
    run += u'!';
    run += kind == 0 ? u'*' : marked[rng() % marked.size()];
    const size_t at = kNameAt + rng() % (scores::kNameChars - run.size() + 1);
    scrambled.replace(at, run.size(), run);
    const std::u16string payload = Unscramble(testsupport::ScoreTable(), scrambled);
    sent.name = Narrow(payload.substr(kNameAt, scores::kNameChars));
    if (!Enterable(sent.name) || sent.name == "Enter Name   ") continue;
    ASSERT_EQ(Narrow(payload), sent.Payload());

    const std::string query = "Game=0530&Score=" + Narrow(EscapeMarkers(scrambled));
    std::u16string greedy;
    ASSERT_TRUE(UnescapeMarkers(Wide(query.substr(16)), &greedy));
    ASSERT_NE(Unscramble(testsupport::ScoreTable(), greedy), payload)
        << "the run reads right as a marker: " << query;
    const scores::ReadResult read = ReadScoreQuery(query);
    ASSERT_TRUE(read.ok) << read.reason << ": " << query;
    ASSERT_EQ(Query(AsBuilt(read.request).Payload()), query) << "not a reading of this query";
    Pieces others = AsBuilt(read.request);
    others.name = sent.name;
    ASSERT_EQ(others.Payload(), sent.Payload()) << "a piece besides the name differs: " << query;

    std::u16string nameOutsideRun = scrambled.substr(kNameAt, scores::kNameChars);
    nameOutsideRun.erase(at - kNameAt, run.size());
    if (kind == 0 && EscapeMarkers(nameOutsideRun) == nameOutsideRun) {
      ASSERT_EQ(read.request.name, sent.name) << query;
      ++alone;
    }
    ++found[kind];
  }
  EXPECT_EQ(found[0], kWanted) << "whole marker-shaped runs made by a name";
  EXPECT_EQ(found[1], kWanted) << "marker-shaped starts before a marker made by a name";
  EXPECT_GT(alone, 0) << "whole runs alone in the name";
}

}  // namespace
