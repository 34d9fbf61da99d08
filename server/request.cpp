// ============================================================================================
// request.cpp — the score request reader (request.h).
//
// [SECTION] Payload    the pieces, checked one character at a time (PayloadReader)
// [SECTION] Readings   the markers undone: the marker-shaped runs tried both ways (MarkerSearch)
// [SECTION] Query      the two parameters, Game and Score (ReadScoreQuery)
//
// The game's payload, every piece followed by "{":
//   identity (17 digits), name (13 characters), game number "0530", version (4 digits),
//   mode (4 digits); for mode 0000 the best score and its tally of difficulties 1, 2 and 3
//   (decimal as the game writes numbers: no sign, no leading zero, at most 99,999,999); then the
//   tag "QELO" and nothing after its "{".
// The header goes by its fixed widths: a name may hold "{" (the name entry offers it), and "|",
// "}" and "~" arrive as blanks.
//
// The markers are the only escaping, and not an unambiguous one: the scrambled text may itself
// hold "*", "!" and capitals, so five of its characters can read like a marker ("*!A!*" for
// "&"), or end where a marker starts ("*!A!" then "*!U!*"). Every marker-shaped run is read as a
// marker first (but "*!K!*" and "*!M!*": the scrambled text never holds their "}" and "|"); when
// that reading gives no valid payload, the runs are tried as the characters they are, the last
// one first, at most kMaxReadings (256) readings in all. The payload is checked as it is read, so
// a wrong turn ends within a few characters, and the game's requests take one reading, or two
// when a run was literal.
// Inside the name the escaping is not even one to one: "*!X!*!Y!*" is what the game sends for
// "*!X!" before the marked character Y and for the marked X before "!Y!*", and a run as it is
// beside a marker swaps with it likewise. Nothing tells such twin names apart; the first reading
// in the order above is taken: a name the game sends as exactly this query, with every other
// piece as sent.
// ============================================================================================
#include "server/request.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "online/protocol.h"

namespace scores {

namespace {

// ============================================================================================
// [SECTION] Payload
// ============================================================================================

constexpr char kSeparator = '{';
constexpr char kGameText[] = "0530";  // the game's number, kScoreGameNumber, in four digits
constexpr char kTagText[] = "QELO";
constexpr char kDefaultName[] = "Enter Name   ";  // what the game calls a player not yet named
constexpr size_t kNumberDigits = 8;                // 99,999,999 (kScoreMax)
constexpr size_t kFourDigits = 4;                  // the version and the mode

constexpr bool FourDigitsOf(const char* text, int32_t n) {
  return (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 +
             (text[3] - '0') ==
         n;
}
static_assert(FourDigitsOf(kGameText, kScoreGameNumber), "the game number the requests carry");

// How one piece is written.
enum class Form {
  kDigits,  // exactly `width` digits
  kText,    // exactly `width` characters, any the cipher carries (the name)
  kFixed,   // exactly the text `fixed`
  kNumber,  // 1 .. width digits, as the game writes a number
};

struct PieceRule {
  const char* what;  // names the piece in a reason
  Form form;
  size_t width;
  const char* fixed;
};

// The pieces in order. A request of mode 0000 has them all; another mode goes from the mode
// straight to the tag.
constexpr PieceRule kPieces[] = {
    {"the identity", Form::kDigits, kIdentityDigits, nullptr},
    {"the name", Form::kText, kNameChars, nullptr},
    {"the game number", Form::kFixed, sizeof kGameText - 1, kGameText},
    {"the version", Form::kDigits, kFourDigits, nullptr},
    {"the mode", Form::kDigits, kFourDigits, nullptr},
    {"the score of difficulty 1", Form::kNumber, kNumberDigits, nullptr},
    {"the tally of difficulty 1", Form::kNumber, kNumberDigits, nullptr},
    {"the score of difficulty 2", Form::kNumber, kNumberDigits, nullptr},
    {"the tally of difficulty 2", Form::kNumber, kNumberDigits, nullptr},
    {"the score of difficulty 3", Form::kNumber, kNumberDigits, nullptr},
    {"the tally of difficulty 3", Form::kNumber, kNumberDigits, nullptr},
    {"the tag", Form::kFixed, sizeof kTagText - 1, kTagText},
};
constexpr int kIdentityPiece = 0, kNamePiece = 1, kVersionPiece = 3, kModePiece = 4;
constexpr int kFirstScorePiece = 5, kTagPiece = 11, kPieceCount = 12;
static_assert(sizeof kPieces / sizeof kPieces[0] == kPieceCount, "one rule per piece");
static_assert(kTagPiece - kFirstScorePiece == 2 * kDifficulties, "a score and a tally each");

// The longest payload the game sends: every piece at its widest, each followed by "{".
constexpr size_t kPayloadMax = [] {
  size_t length = 0;
  for (const PieceRule& rule : kPieces) length += rule.width + 1;
  return length;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the payload as it is unscrambled, one character at a time, and stops at the first
// character that no payload of the game has there. Plain values only: a copy, to try another
// reading from the same point, costs a few hundred bytes and no allocation.
class PayloadReader {
 public:
  // Takes the payload's next character; false, with Why(), when no payload of the game goes on
  // with it.
  bool Take(char c);
  // True when the payload read so far is whole; else false, with Why().
  bool End();
  // One line: the piece that is wrong and how. It never quotes the request.
  std::string Why() const { return std::string(kPieces[failed_].what) + " " + problem_; }
  // The request read; only after End() gave true.
  ScoreRequest Request() const;

 private:
  bool Fail(int piece, const char* problem) {
    failed_ = piece;
    problem_ = problem;
    return false;
  }
  bool ClosePiece();

  char payload_[kPayloadMax] = {};
  size_t length_ = 0;
  int piece_ = kIdentityPiece;  // kPieceCount once the tag's "{" is read
  size_t start_ = 0;            // where the current piece starts in payload_
  int64_t numbers_[2 * kDifficulties] = {};
  int version_ = 0;
  int mode_ = 0;
  int failed_ = kIdentityPiece;
  const char* problem_ = "";
};

bool PayloadReader::Take(char c) {
  if (piece_ == kPieceCount) return Fail(kTagPiece, "is followed by more text");
  const PieceRule& rule = kPieces[piece_];
  const size_t have = length_ - start_;
  const bool whole = rule.form == Form::kNumber ? have > 0 : have == rule.width;
  if (c == kSeparator && whole) return ClosePiece();
  // A "{" inside the name is one of its characters.
  if (c == kSeparator && rule.form != Form::kText) {
    return Fail(piece_, have == 0 ? "is empty" : "is cut short");
  }
  if (have == rule.width) {
    if (rule.form != Form::kNumber) return Fail(piece_, "is not followed by \"{\"");
    return Fail(piece_, IsDigit(c) ? "is over 99,999,999" : "is not a decimal number");
  }
  switch (rule.form) {
    case Form::kDigits:
      if (!IsDigit(c)) return Fail(piece_, "holds a character that is not a digit");
      break;
    case Form::kText:
      break;
    case Form::kFixed:
      if (c != rule.fixed[have]) return Fail(piece_, "is not the game's");
      break;
    case Form::kNumber:
      if (!IsDigit(c)) return Fail(piece_, "is not a decimal number");
      if (have == 1 && payload_[start_] == '0') return Fail(piece_, "has a leading zero");
      break;
  }
  payload_[length_++] = c;
  return true;
}

bool PayloadReader::ClosePiece() {
  const char* text = payload_ + start_;
  const size_t have = length_ - start_;
  if (piece_ == kNamePiece && std::string(text, have) == kDefaultName) {
    return Fail(piece_, "is the game's default, \"Enter Name\", of a player not yet named");
  }
  int64_t value = 0;
  if (kPieces[piece_].form == Form::kDigits || kPieces[piece_].form == Form::kNumber) {
    for (size_t i = 0; i < have; ++i) value = 10 * value + (text[i] - '0');
  }
  if (piece_ == kVersionPiece) version_ = static_cast<int>(value);
  if (piece_ == kModePiece) mode_ = static_cast<int>(value);
  if (piece_ >= kFirstScorePiece && piece_ < kTagPiece) numbers_[piece_ - kFirstScorePiece] = value;
  piece_ = piece_ == kModePiece && mode_ != 0 ? kTagPiece : piece_ + 1;
  payload_[length_++] = kSeparator;
  start_ = length_;
  return true;
}

bool PayloadReader::End() {
  if (piece_ == kPieceCount) return true;
  return Fail(piece_, length_ == start_ ? "is missing: the payload ends before it"
                                        : "is cut short: the payload ends in it");
}

ScoreRequest PayloadReader::Request() const {
  ScoreRequest request;
  request.identity.assign(payload_, kIdentityDigits);
  request.name.assign(payload_ + kIdentityDigits + 1, kNameChars);
  request.version = version_;
  request.mode = mode_;
  if (request.Storing()) {
    for (int level = 0; level < kDifficulties; ++level) {
      request.best[level] = {numbers_[2 * level], numbers_[2 * level + 1]};
    }
  }
  return request;
}

// ============================================================================================
// [SECTION] Readings
// ============================================================================================

// Readings of one Score text tried at most: the one with every marker-shaped run a marker, and
// 2^8 - 1 more with some of them the characters they are. The game's own requests need one, or
// a few when a run was literal; a made-up text cannot make the reader work longer than this.
constexpr int kMaxReadings = 256;

// The scrambled text holds only the cipher's codes, so the markers of "|" and "}" ("*!M!*" and
// "*!K!*") never come from the game: such a run is always the characters it is.
bool InCipherAlphabet(char16_t c) {
  return c >= kCipherFirstCode && c < kCipherFirstCode + kCipherCodes;
}

class MarkerSearch {
 public:
  MarkerSearch(const std::u16string& text, const int32_t table[kScrambleTableLen])
      : text_(text), table_(table) {}

  // The first reading, in the order above, that gives a whole payload; else nullopt, with Why().
  std::optional<ScoreRequest> Run();
  // Why the first reading failed: what a client that meant every marker as one wants to know.
  const std::string& Why() const { return why_; }

 private:
  // A point of a reading: the next character of the text, the cipher and the payload there.
  struct Point {
    size_t at;
    CipherCursor cipher;
    PayloadReader payload;
  };

  const std::u16string& text_;
  const int32_t* table_;
  std::string why_;
};

std::optional<ScoreRequest> MarkerSearch::Run() {
  // The points where the reading took a marker-shaped run as its character. The next reading
  // goes on from the last of them with the run's "*" as it is (a marker may start inside it).
  std::vector<Point> runs;
  Point point{0, CipherCursor(table_), PayloadReader()};
  bool asItIs = false;  // the character at point.at is taken as it is, marker-shaped or not
  for (int readings = 1;; ++readings) {
    bool failed = false;
    while (point.at < text_.size() && !failed) {
      const char16_t marked = asItIs ? 0 : MarkerAt(text_, point.at);
      asItIs = false;
      if (marked != 0 && InCipherAlphabet(marked)) {
        runs.push_back(point);
        failed = !point.payload.Take(static_cast<char>(point.cipher.Unscramble(marked)));
        point.at += kMarkerLen;
      } else {
        failed = !point.payload.Take(static_cast<char>(point.cipher.Unscramble(text_[point.at])));
        ++point.at;
      }
    }
    if (!failed && point.payload.End()) return point.payload.Request();
    if (why_.empty()) why_ = point.payload.Why();
    if (runs.empty() || readings == kMaxReadings) return std::nullopt;
    point = runs.back();
    runs.pop_back();
    asItIs = true;
  }
}

// The score table the game scrambles its requests with, built once.
struct ScoreTable {
  int32_t entries[kScrambleTableLen] = {};
  ScoreTable() { BuildScrambleTable(kScoreKeyword, kScoreGameNumber, entries); }
};

// ============================================================================================
// [SECTION] Query
// ============================================================================================

constexpr std::string_view kGameParameter = "Game";
constexpr std::string_view kScoreParameter = "Score";
// The longest Score text the game sends: every character of the longest payload a marker.
constexpr size_t kScoreTextMax = kPayloadMax * kMarkerLen;

ReadResult Refused(std::string reason) {
  ReadResult result;
  result.reason = std::move(reason);
  return result;
}

// The characters the game's Score text is made of: the cipher's alphabet (codes 32 .. 123)
// without the 19 that travel as markers, the blank among them.
bool ScoreTextCharacter(char c) {
  const auto code = static_cast<char16_t>(static_cast<unsigned char>(c));
  return InCipherAlphabet(code) && !IsMarkedCharacter(code);
}

}  // namespace

ReadResult ReadScoreQuery(std::string_view query) {
  std::optional<std::string_view> game;
  std::optional<std::string_view> score;
  // The game's query is "Game=0530&Score=...": "&" travels as a marker inside the Score text,
  // so it splits only parameters; "=" may stand in the Score text, so a parameter's name ends
  // at its first one.
  for (size_t at = 0;;) {
    const size_t end = std::min(query.find('&', at), query.size());
    const std::string_view parameter = query.substr(at, end - at);
    const size_t equals = parameter.find('=');
    if (equals == std::string_view::npos) {
      return Refused("the query holds a parameter without \"=\": it takes Game and Score");
    }
    const std::string_view name = parameter.substr(0, equals);
    std::optional<std::string_view>* slot = name == kGameParameter    ? &game
                                            : name == kScoreParameter ? &score
                                                                      : nullptr;
    if (slot == nullptr) return Refused("the query holds a parameter other than Game and Score");
    if (slot->has_value()) return Refused("the query gives " + std::string(name) + " twice");
    *slot = parameter.substr(equals + 1);
    if (end == query.size()) break;
    at = end + 1;
  }
  if (!game) return Refused("the query has no Game");
  if (!score) return Refused("the query has no Score");
  if (*game != kGameText) return Refused("the query's Game is not 0530");
  if (score->size() > kScoreTextMax) {
    return Refused("the Score text is longer than any the game sends");
  }
  for (const char c : *score) {
    if (!ScoreTextCharacter(c)) {
      return Refused(IsMarkedCharacter(static_cast<unsigned char>(c))
                         ? "the Score text holds a character bare that the game sends as a "
                           "marker (no percent-escapes, no \"+\" for a blank)"
                         : "the Score text holds a character outside the game's alphabet");
    }
  }

  static const ScoreTable table;
  const std::u16string text(score->begin(), score->end());
  MarkerSearch search(text, table.entries);
  std::optional<ScoreRequest> request = search.Run();
  if (!request) return Refused(search.Why());
  ReadResult result;
  result.ok = true;
  result.request = std::move(*request);
  return result;
}

}  // namespace scores
