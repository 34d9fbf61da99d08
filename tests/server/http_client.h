// ============================================================================================
// http_client.h — the score server tests' raw side of the wire: a loopback socket that sends
// exactly the bytes a test gives (a client from another loopback address, a half request, a
// byte at a time, a request no HTTP client would send). The game's own request is built by
// support/score_client.h.
//
// Every wait has a generous limit (a loaded machine is slow) and ends as soon as its condition
// holds; a limit that passes is a failure the caller reports, never a result.
// ============================================================================================
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "support/score_client.h"

namespace scores_test {

constexpr std::chrono::seconds kPatience{30};  // how long a test waits for what must happen

// Polls cond every few milliseconds until it holds (true) or limit passes (false).
inline bool WaitFor(const std::function<bool()>& cond,
                    std::chrono::milliseconds limit = kPatience) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// One TCP connection to 127.0.0.1:port, from the loopback address from (any of 127.0.0.0/8).
class RawClient {
 public:
  explicit RawClient(uint16_t port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) {
      Fail("socket");
      return;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      Fail("bind");
      return;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
      Fail("connect");
    }
  }
  ~RawClient() { Close(); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

  // Sends every byte; false once the connection is gone.
  bool Send(std::string_view bytes) {
    while (ok() && !bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return ok();
  }

  // Reads until the server closes the connection (true), or until limit passes (false).
  // What arrived is in received(); a reset counts as closed.
  bool ReadToClose(std::chrono::milliseconds limit = kPatience) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (ok()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      std::array<char, 4096> chunk{};
      const ssize_t n = ::recv(fd_, chunk.data(), chunk.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return true;
      received_.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return false;
  }

  // Whether anything (bytes or the close) arrives within wait.
  bool Stirs(std::chrono::milliseconds wait) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
  }

  const std::string& received() const { return received_; }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  void Fail(const char* step) {
    error_ = std::string(step) + ": " + std::strerror(errno);
    Close();
  }

  int fd_ = -1;
  std::string error_;
  std::string received_;
};

// An answer read off a connection: status, head and body; status 0 without a status line.
inline testsupport::HttpReply ParseReply(const std::string& raw) {
  testsupport::HttpReply reply;
  const std::size_t end = raw.find("\r\n\r\n");
  reply.head = raw.substr(0, end);
  if (end != std::string::npos) reply.body = raw.substr(end + 4);
  const std::size_t blank = raw.find(' ');
  if (raw.rfind("HTTP/1.", 0) == 0 && blank != std::string::npos && raw.size() >= blank + 4) {
    reply.status = std::atoi(raw.substr(blank + 1, 3).c_str());
  }
  if (reply.status == 0) reply.error = "no status line in: " + raw;
  return reply;
}

// Sends request, whatever its bytes, on a new connection from the loopback address from, and
// reads the answer to the server's close. A connection that fails or an answer that does not
// end within the limit gives status 0 and the reason in error.
inline testsupport::HttpReply Fetch(uint16_t port, std::string_view request,
                                    const char* from = "127.0.0.1") {
  testsupport::HttpReply failed;
  RawClient client(port, from);
  if (!client.ok()) {
    failed.error = "no connection: " + client.error();
  } else if (!client.Send(request)) {
    failed.error = "the request could not be sent";
  } else if (!client.ReadToClose()) {
    failed.error = "no close within the limit after: " + client.received();
  } else {
    return ParseReply(client.received());
  }
  return failed;
}

// "GET target HTTP/1.0" with a Host header, as the game's HTTP client sends it, plus extra
// header lines (each ending with CRLF).
inline std::string GetRequest(std::string_view target, std::string_view extra = "") {
  return "GET " + std::string(target) + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + std::string(extra) +
         "\r\n";
}

}  // namespace scores_test
