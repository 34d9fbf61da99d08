// ============================================================================================
// score_client.cpp — the game's side of the score protocol for the server's tests and benchmark
// (score_client.h).
// ============================================================================================
#include "support/score_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "online/protocol.h"

namespace testsupport {

namespace {

// Answer layout used by ReadAnswerBoards: board L starts 22 pieces after board L - 1, rank k sits
// 4 pieces after rank k - 1, and only the first 5 ranks are read. For example, level 2 rank 1 is
// at 22 + 2 + 4 = 28.
constexpr char kGameField[] = "0530";
constexpr char kTag[] = "QELO{";
constexpr char kSeparator = '{';
// Every name is cut to 13 characters, and a shorter one is padded with blanks, so the name piece
// always has this width.
constexpr size_t kNameChars = 13;
constexpr int kAnswerPiecesPerBoard = 22;
constexpr int kAnswerPiecesPerRank = 4;
constexpr int kAnswerRanks = 5;

// Prefixes four zeros and keeps the last four characters. For example, 7 becomes "00007" and then
// "0007", and 12345 becomes "2345".
std::string FourDigits(int value) {
  std::string text = "0000" + std::to_string(value);
  return text.substr(text.size() - 4);
}

// The payload is plain ASCII: one code unit per byte, both ways.
std::u16string Wide(const std::string& text) { return {text.begin(), text.end()}; }
// Keeps only the low byte of each code unit.
std::string Narrow(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t c : text) out += static_cast<char>(c);
  return out;
}

}  // namespace

// A function-local static, so the table is built on the first call only, and every later call
// returns the same array.
const int32_t* ScoreTable() {
  static const struct Table {
    int32_t entries[kScrambleTableLen] = {};
    Table() { BuildScrambleTable(kScoreKeyword, kScoreGameNumber, entries); }
  } table;
  return table.entries;
}

// For mode 0 the payload holds five pieces, then score and tally for each of the three
// difficulties, then the tag. Every piece is followed by '{'. Any other mode stops after the five
// pieces. For example, the name "Ann" is padded with 10 blanks, and version 1 is written as
// "0001".
std::string ScorePayload(const PlayerReport& report) {
  std::string name = report.name.substr(0, kNameChars);
  name.resize(kNameChars, ' ');
  std::string payload;
  for (const std::string& piece :
       {report.identity, name, std::string(kGameField), FourDigits(report.version),
        FourDigits(report.mode)}) {
    payload += piece;
    payload += kSeparator;
  }
  if (report.mode == 0) {
    for (const ReportedScore& best : report.best) {
      payload += std::to_string(best.score);
      payload += kSeparator;
      payload += std::to_string(best.tally);
      payload += kSeparator;
    }
  }
  return payload + kTag;
}

std::string ScoreQueryOf(const std::string& payload) {
  // The payload is widened, scrambled with the shared table, escaped, and then narrowed back. The
  // game field in front of it is sent unscrambled.
  const std::u16string sent = EscapeMarkers(ScrambleWith(ScoreTable(), Wide(payload)));
  return std::string("Game=") + kGameField + "&Score=" + Narrow(sent);
}

std::string ScoreQuery(const PlayerReport& report) { return ScoreQueryOf(ScorePayload(report)); }

std::string ScoreTarget(const PlayerReport& report) { return "/Scores.php?" + ScoreQuery(report); }

// ============================================================================================
// The HTTP/1.0 client
// ============================================================================================

namespace {

// Owns one descriptor and closes it once when it goes out of scope. A negative descriptor from a
// failed socket() is never closed.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Waits until fd is ready for `events` or the deadline passes; false on the deadline.
bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  // The time left is worked out again on each pass, so a poll cut short by EINTR cannot run past
  // the deadline. A remainder below 1 ms truncates to 0 and counts as expired.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// Reads errno when it is called, so it must come straight after the call that failed.
HttpReply Failed(const std::string& what) {
  HttpReply reply;
  reply.error = what + ": " + std::strerror(errno);
  return reply;
}

}  // namespace

HttpReply HttpGet(const std::string& host, int port, const std::string& target,
                  const std::string& extraHeaders, std::chrono::milliseconds timeout) {
  // A single deadline covers connecting, sending and reading together.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  sockaddr_storage address{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  // IPv4 is tried first, then IPv6. A host name is refused, because no name lookup is done.
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof(*v4);
  } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof(*v6);
  } else {
    HttpReply reply;
    reply.error = "not a numeric address: " + host;
    return reply;
  }

  // The socket is non-blocking so that every wait below goes through poll and stays bounded by the
  // deadline.
  const Socket socket(::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return Failed("socket");
  if (connect(socket.fd(), reinterpret_cast<sockaddr*>(&address), length) != 0) {
    // A non-blocking connect reports EINPROGRESS. The socket becoming writable only means the
    // attempt ended, so SO_ERROR gives its result.
    if (errno != EINPROGRESS) return Failed("connect");
    if (!WaitReady(socket.fd(), POLLOUT, deadline)) return Failed("connect timed out");
    int error = 0;
    socklen_t size = sizeof(error);
    getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) {
      // Copies the socket error into errno so that Failed reports the real connect error.
      errno = error;
      return Failed("connect");
    }
  }
  const int one = 1;
  // Turns off delayed sending so the short request goes out at once. The result is not checked.
  setsockopt(socket.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

  // extraHeaders sit between the Host line and the blank line that ends the request.
  const std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + host + ":" +
                              std::to_string(port) + "\r\n" + extraHeaders + "\r\n";
  for (size_t sent = 0; sent < request.size();) {
    // Loops over partial sends. MSG_NOSIGNAL makes a closed peer return an error instead of
    // raising SIGPIPE.
    const ssize_t n = send(socket.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitReady(socket.fd(), POLLOUT, deadline)) return Failed("send timed out");
    } else if (n < 0 && errno != EINTR) {
      return Failed("send");
    }
  }

  std::string data;
  char buffer[16384];
  // The answer is complete only when the server closes the connection (recv returns 0). No length
  // header is read.
  for (;;) {
    const ssize_t n = recv(socket.fd(), buffer, sizeof(buffer), 0);
    if (n > 0) {
      data.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno == EAGAIN) {
      if (!WaitReady(socket.fd(), POLLIN, deadline)) return Failed("answer timed out");
    } else if (errno != EINTR) {
      // A reset after a whole answer (the server closed with our bytes unread) still counts.
      if (data.find("\r\n\r\n") == std::string::npos) return Failed("recv");
      break;
    }
  }

  HttpReply reply;
  const size_t end = data.find("\r\n\r\n");
  int status = 0;
  // Both a blank line and a status line are needed. For example, "HTTP/1.1 200 OK" gives 200.
  if (end == std::string::npos || std::sscanf(data.c_str(), "HTTP/%*d.%*d %d", &status) != 1) {
    reply.error = "no HTTP answer (" + std::to_string(data.size()) + " bytes)";
    return reply;
  }
  reply.status = status;
  reply.head = data.substr(0, end);
  // Skips the four bytes of "\r\n\r\n".
  reply.body = data.substr(end + 4);
  return reply;
}

// ============================================================================================
// The answer
// ============================================================================================

bool ReadAnswerBoards(const std::string& body, AnswerBoards* boards) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    // At the last piece, find returns npos, and substr takes the rest of the body. Two separators
    // in a row give an empty piece.
    const size_t end = body.find(kSeparator, start);
    pieces.push_back(body.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (pieces.empty() || pieces[0] != "OnlineScores") return false;
  for (int level = 1; level <= kReportDifficulties; ++level) {
    std::vector<AnswerEntry>& board = (*boards)[level - 1];
    // On a false return, earlier boards stay filled and the current one may be partly filled.
    board.clear();
    for (int rank = 0; rank < kAnswerRanks; ++rank) {
      // For example, level 3 rank 4 is at 44 + 2 + 16 = 62, so the answer needs at least 64
      // pieces.
      const size_t at = kAnswerPiecesPerBoard * (level - 1) + 2 + kAnswerPiecesPerRank * rank;
      if (at + 1 >= pieces.size()) return false;
      AnswerEntry entry;
      entry.name = pieces[at];
      char* rest = nullptr;
      entry.score = std::strtoll(pieces[at + 1].c_str(), &rest, 10);
      // An empty score, or text after the digits such as "12x", rejects the whole answer.
      if (pieces[at + 1].empty() || *rest != '\0') return false;
      board.push_back(entry);
    }
  }
  return true;
}

}  // namespace testsupport
