// ============================================================================================
// front.h — the score server's HTTP front: connections, their limits and the answers' framing,
// on Boost.Beast over Boost.Asio.
//
// The front reads one request per connection (the game speaks HTTP/1.0 and closes after each
// answer), checks it against the limits below, hands the whole request to a Handler and writes
// the Handler's answer with "Connection: close". What a request means (paths, the score query,
// the store) is the Handler's: ScoresHandler (scores_handler.h) serves the game; a handler that
// answers a fixed text measures the front alone in the benchmarks.
//
// Everything is asynchronous on a bounded pool of threads, so a slow client holds no thread,
// only its connection slot, and only until its deadline. Past a limit a client gets a short
// answer naming it and its connection is closed; everyone else is served on.
//
//   Front front(handler, limits);
//   if (!front.Listen("127.0.0.1", 0, &error)) ...;   // front.Address() has the real port
//   front.StopOnSignals();                           // TERM and INT call Stop()
//   front.Run();                                     // until Stop(), then in-flight answers done
// ============================================================================================
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace scores {

// The front's limits, each with its default. ScoresHandler reads the store-rate ones too.
struct FrontLimits {
  // request-deadline 5 s: time from a connection's accept to the end of its request's headers;
  // past it the connection is closed without an answer (a client that dribbles bytes included).
  std::chrono::milliseconds request_deadline{5000};
  // max-request-line 2048: bytes of the request line (method, target, version; CRLF not
  // counted); a longer line gets 414.
  std::size_t max_request_line = 2048;
  // max-header-bytes 8192: bytes of the header lines after the request line, each with its CRLF
  // (the blank line that ends them not counted); more get 431.
  std::size_t max_header_bytes = 8192;
  // max-connections 1024: connections open at once; one more gets a one-line 503 written
  // without waiting and is closed at once (the kernel's listen backlog is the only queue).
  int max_connections = 1024;
  // worker-threads 0: threads that run the front; 0 means the machine's hardware threads, at
  // most 4 (more only contend for the one queue of work, see front.cpp).
  int worker_threads = 0;
  // answer-deadline 5 s: time to write an answer to a client that does not read it.
  std::chrono::milliseconds answer_deadline{5000};
  // linger 1 s: after its answer, how long a connection's unread bytes (the rest of a refused
  // request) are read and dropped, so that closing it does not reset the answer away.
  std::chrono::milliseconds linger{1000};
  // linger-bytes 65536: the most bytes dropped that way before the connection is closed anyway.
  std::size_t linger_bytes = 65536;
  // store-rate 30: storing requests a minute per client address (a sliding minute); past it
  // 429 and nothing stored. 0: no limit.
  int store_rate = 30;
  // store-rate-addresses 16384: client addresses the rate limit remembers; a new address past
  // it evicts the one heard from longest ago.
  std::size_t store_rate_addresses = 16384;
  // behind-proxy off: the client address is the connection's peer. On: the last address of
  // X-Forwarded-For, the one the proxy itself appended (earlier ones are the client's word).
  bool behind_proxy = false;
};

// One whole request as the handler sees it. The views live until the handler returns.
struct FrontRequest {
  std::string_view method;  // "GET", ...
  std::string_view target;  // the request target as sent: path and query, no decoding
  std::string_view client;  // the client's address (see FrontLimits::behind_proxy)
};

// An answer: a status and a text/plain body. allow is sent as the Allow header when not empty.
struct FrontAnswer {
  unsigned status = 200;
  std::string body;
  std::string allow;
};

// An answer to a refused request: the status and a one-line reason (the body ends with "\n").
FrontAnswer Refusal(unsigned status, std::string_view reason);

class Handler {
 public:
  using Reply = std::function<void(FrontAnswer answer)>;
  virtual ~Handler() = default;
  // Called on one of the front's threads for each whole request. Calls reply exactly once, on
  // any thread, at once or later (after a store's commit, say); reply does not block.
  virtual void Handle(const FrontRequest& request, Reply reply) = 0;
};

// The client address of a request: the peer, or behind a proxy the last address in its
// X-Forwarded-For values (several header lines read as one list, in order). A last entry that
// is no IP address leaves the peer.
std::string ClientAddress(std::string_view peer, std::string_view forwarded_for,
                          bool behind_proxy);

class Front {
 public:
  Front(Handler& handler, const FrontLimits& limits);
  ~Front();
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  // Binds and listens on host (an address or a name) and port (0: a free one). From here the
  // kernel takes connections; Run serves them. false with a one-line *error when it cannot.
  bool Listen(const std::string& host, uint16_t port, std::string* error);

  // The address listened on, "HOST:PORT" with the real port ("[::1]:8080" for IPv6).
  std::string Address() const;

  // TERM and INT call Stop(). Call before Run.
  void StopOnSignals();

  // Serves on the worker threads until Stop(); returns once every accepted connection is done
  // (its answer written, or its deadline passed).
  void Run();

  // Stops accepting; the requests in flight are finished. Any thread, any time.
  void Stop();

  // Connections open now (for tests and the operator's eye).
  int OpenConnections() const;

 private:
  struct Core;
  std::unique_ptr<Core> core_;
};

}  // namespace scores
