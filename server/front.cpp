// ============================================================================================
// front.cpp — the HTTP front (front.h).
//
// [SECTION] Request heads: where a request's line and headers end, against their limits
// [SECTION] Connection: one request read, handed over, answered, then the connection closed
// [SECTION] Front: listening, accepting within the connection bound, running and stopping
//
// A connection reads raw bytes into a buffer of its own, just large enough for the longest
// head the limits allow, and scans it as it fills: the request line's limit (414) is checked
// apart from the headers' (431), and nothing is parsed before the whole head is there. Beast's
// parser then reads the head once. Threads: the accept loop runs on the first worker thread,
// each connection on the one thread that runs its context; a handler's reply may come from any
// thread (a store's) and is carried back onto that context.
// ============================================================================================
#include "server/front.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <functional>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace scores {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Each worker thread runs a context of its own (below). Past a few threads the rate falls
// again: with the benchmark (bench/scores/run.sh, a new connection per request from 64 clients,
// 8 hardware threads) 2 to 4 threads answered about 30,000 requests a second with the
// do-nothing handler and 19,500 storing through SQLite, 8 threads only 7,700 and 6,100 (measured
// while the threads still shared one context, whose one queue they woke each other through; the
// final run, a context per thread on 4 cores of their own, gave 37,000 and 23,000).
constexpr int kMaxWorkerThreads = 4;
// Out of file descriptors, the accept loop waits this long before trying again (the waiting
// clients stay in the kernel's backlog meanwhile).
constexpr std::chrono::milliseconds kAcceptRetry{100};
constexpr std::size_t kDropChunk = 4096;  // bytes read at a time from a lingering connection
constexpr unsigned kHttp11 = 11;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// The answer past max-connections, whole, so it goes out in one write that does not wait.
constexpr std::string_view kBusyAnswer =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Length: 38\r\n"
    "Connection: close\r\n"
    "\r\n"
    "too many connections; try again later\n";

// An IPv4 client reached through an IPv6 socket is named by its IPv4 address.
std::string AddressText(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  }
  return address.to_string();
}

// ============================================================================================
// [SECTION] Request heads
// ============================================================================================

enum class HeadState { kMore, kLineTooLong, kHeadersTooLarge, kWhole };

struct HeadScan {
  HeadState state = HeadState::kMore;
  std::size_t size = 0;  // kWhole: the head's bytes, its blank line included
};

// Where the bytes received so far stand. A verdict comes as soon as the bytes decide it: a
// request line that has not ended within its limit is too long however it goes on.
HeadScan ScanHead(std::string_view data, const FrontLimits& limits) {
  const std::size_t line_end = data.find(kLineEnd);
  if (line_end == std::string_view::npos) {
    const bool over = data.size() >= limits.max_request_line + kLineEnd.size();
    return {over ? HeadState::kLineTooLong : HeadState::kMore, 0};
  }
  if (line_end > limits.max_request_line) return {HeadState::kLineTooLong, 0};
  const std::size_t fields = line_end + kLineEnd.size();
  // Searched from the request line's own CRLF, so a head without header lines ends there.
  const std::size_t end = data.find(kHeadEnd, line_end);
  if (end == std::string_view::npos) {
    const bool over = data.size() - fields >= limits.max_header_bytes + kLineEnd.size();
    return {over ? HeadState::kHeadersTooLarge : HeadState::kMore, 0};
  }
  if (end + kLineEnd.size() - fields > limits.max_header_bytes) {
    return {HeadState::kHeadersTooLarge, 0};
  }
  return {HeadState::kWhole, end + kHeadEnd.size()};
}

// ============================================================================================
// [SECTION] Connection
// ============================================================================================

// A read's completion. The reads that loop (the head's, the lingering drop) go through this
// type-erased call: to a static call graph (clang-tidy's misc-no-recursion) a handler that
// starts the next read looks like recursion, though each call returns before its read ends.
using ReadDone = std::function<void(beast::error_code ec, std::size_t n)>;

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Counts itself in open for its whole life.
  Connection(tcp::socket&& socket, Handler& handler, const FrontLimits& limits,
             std::atomic<int>& open)
      : stream_(std::move(socket)),
        handler_(handler),
        limits_(limits),
        open_(open),
        head_(limits.max_request_line + limits.max_header_bytes + 2 * kLineEnd.size(), '\0') {
    ++open_;
  }
  ~Connection() { --open_; }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Starts reading on the thread of the connection's context.
  void Start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
      beast::error_code ec;
      const tcp::endpoint peer = self->stream_.socket().remote_endpoint(ec);
      if (ec) return;  // already gone
      self->peer_ = AddressText(peer.address());
      self->stream_.expires_after(self->limits_.request_deadline);
      self->ReadHead();
    });
  }

 private:
  void ReadHead() {
    stream_.async_read_some(asio::buffer(&head_[used_], head_.size() - used_),
                            ReadDone([self = shared_from_this()](beast::error_code ec,
                                                                 std::size_t n) {
                              self->OnHead(ec, n);
                            }));
  }

  // ec: the client closed, or the request deadline passed and the stream closed the socket.
  // Either way there is no one to answer.
  void OnHead(beast::error_code ec, std::size_t n) {
    if (ec) return;
    used_ += n;
    const HeadScan scan = ScanHead(std::string_view(head_.data(), used_), limits_);
    switch (scan.state) {
      case HeadState::kMore:
        // The buffer holds the longest head the limits allow, so the scan has decided before
        // it is full; the check keeps a read into no room from spinning regardless.
        if (used_ < head_.size()) {
          ReadHead();
        } else {
          Answer(Refusal(431, "request head too large"));
        }
        return;
      case HeadState::kLineTooLong:
        Answer(Refusal(414, "request line longer than " +
                                std::to_string(limits_.max_request_line) + " bytes"));
        return;
      case HeadState::kHeadersTooLarge:
        Answer(Refusal(431, "headers longer than " + std::to_string(limits_.max_header_bytes) +
                                " bytes"));
        return;
      case HeadState::kWhole:
        Hand(scan.size);
        return;
    }
  }

  // Parses the whole head and hands the request to the handler.
  void Hand(std::size_t head_size) {
    stream_.expires_never();  // the request deadline is met; a store may take its time
    http::request_parser<http::empty_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(head_size));
    // A body is refused below, with its own answer. (Beast 1.74 reads boost::none here as a
    // limit of 0, which fails even "Content-Length: 0".)
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.eager(false);
    beast::error_code ec;
    parser.put(asio::buffer(head_.data(), head_size), ec);
    if (ec || !parser.is_header_done()) {
      Answer(Refusal(400, "malformed request"));
      return;
    }
    const http::request<http::empty_body>& request = parser.get();
    version_ = std::min(request.version(), kHttp11);
    if (parser.chunked() || parser.content_length().value_or(0) > 0) {
      Answer(Refusal(413, "a request carries no body"));
      return;
    }
    std::string forwarded;
    if (limits_.behind_proxy) {
      const auto [first, last] = request.equal_range("X-Forwarded-For");
      for (auto field = first; field != last; ++field) {
        if (!forwarded.empty()) forwarded += ',';
        forwarded.append(field->value().data(), field->value().size());
      }
    }
    const std::string client = ClientAddress(peer_, forwarded, limits_.behind_proxy);
    const FrontRequest front_request{
        std::string_view(request.method_string().data(), request.method_string().size()),
        std::string_view(request.target().data(), request.target().size()), client};
    // The reply may come from a store's thread after its commit; the work guard keeps Run
    // from returning while an answer is still owed.
    handler_.Handle(front_request, [self = shared_from_this(),
                                    work = asio::make_work_guard(stream_.get_executor())](
                                       FrontAnswer answer) {
      asio::dispatch(self->stream_.get_executor(),
                     [self, work, answer = std::move(answer)]() mutable {
                       self->Answer(std::move(answer));
                     });
    });
  }

  void Answer(FrontAnswer answer) {
    answer_.version(version_);
    answer_.result(answer.status);
    answer_.set(http::field::content_type, "text/plain");
    answer_.set(http::field::connection, "close");
    if (!answer.allow.empty()) answer_.set(http::field::allow, answer.allow);
    answer_.body() = std::move(answer.body);
    answer_.prepare_payload();
    stream_.expires_after(limits_.answer_deadline);
    http::async_write(stream_, answer_,
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        if (!ec) self->Linger();
                      });
  }

  // The answer is out: end our side, then read and drop what the client still sends until it
  // closes, for a bounded time and amount. Closing with bytes unread would send a reset, which
  // can make the client lose the answer (a refused long line is still arriving, say).
  void Linger() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return;
    stream_.expires_after(limits_.linger);
    Drop();
  }

  void Drop() {
    stream_.async_read_some(asio::buffer(drop_),
                            ReadDone([self = shared_from_this()](beast::error_code ec,
                                                                 std::size_t n) {
                              self->dropped_ += n;
                              if (!ec && self->dropped_ <= self->limits_.linger_bytes) {
                                self->Drop();
                              }
                            }));
  }

  beast::tcp_stream stream_;
  Handler& handler_;
  const FrontLimits& limits_;
  std::atomic<int>& open_;
  std::string head_;  // the request head as received; used_ bytes of it so far
  std::size_t used_ = 0;
  std::string peer_;
  unsigned version_ = kHttp11;  // the answer's HTTP version: the request's, at most 1.1
  http::response<http::string_body> answer_;
  std::array<char, kDropChunk> drop_{};
  std::size_t dropped_ = 0;
};

// Past max-connections: the refusal in one write that does not wait (a client that does not
// read simply misses it), what has already arrived dropped so the close is not a reset.
void RefuseBusy(tcp::socket& socket) {
  beast::error_code ec;
  socket.non_blocking(true, ec);
  std::array<char, kDropChunk> drop{};
  socket.read_some(asio::buffer(drop), ec);
  socket.write_some(asio::buffer(kBusyAnswer.data(), kBusyAnswer.size()), ec);
  socket.shutdown(tcp::socket::shutdown_send, ec);
  socket.close(ec);
}

}  // namespace

FrontAnswer Refusal(unsigned status, std::string_view reason) {
  FrontAnswer answer;
  answer.status = status;
  answer.body.assign(reason.data(), reason.size());
  answer.body += '\n';
  return answer;
}

std::string ClientAddress(std::string_view peer, std::string_view forwarded_for,
                          bool behind_proxy) {
  if (behind_proxy) {
    const std::size_t comma = forwarded_for.rfind(',');
    std::string_view last =
        comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1);
    const std::size_t first = last.find_first_not_of(" \t");
    last = first == std::string_view::npos ? std::string_view()
                                            : last.substr(first, last.find_last_not_of(" \t") -
                                                                     first + 1);
    beast::error_code ec;
    const asio::ip::address address = asio::ip::make_address(std::string(last), ec);
    if (!ec) return AddressText(address);
  }
  return std::string(peer);
}

// ============================================================================================
// [SECTION] Front
// ============================================================================================

// The number of worker threads: the limit, or the processors this process may run on (at most
// kMaxWorkerThreads).
int WorkerThreads(const FrontLimits& limits) {
  if (limits.worker_threads > 0) return limits.worker_threads;
  int processors = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
  return std::clamp(processors, 1, kMaxWorkerThreads);
}

// One context for each worker thread. A context is run by its thread alone (the concurrency
// hint 1); other threads only post to it (a store's reply, Stop).
std::vector<std::unique_ptr<asio::io_context>> WorkerContexts(const FrontLimits& limits) {
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  for (int i = WorkerThreads(limits); i > 0; --i) {
    contexts.push_back(std::make_unique<asio::io_context>(1));
  }
  return contexts;
}

struct Front::Core {
  Core(Handler& h, const FrontLimits& l)
      : handler(h), limits(l), contexts(WorkerContexts(limits)) {}

  asio::io_context& Home() { return *contexts.front(); }

  void Accept() {
    asio::io_context& next = *contexts[next_context];
    next_context = (next_context + 1) % contexts.size();
    acceptor.async_accept(next, [this](beast::error_code ec, tcp::socket s) {
      OnAccept(ec, std::move(s));
    });
  }

  // On the home context's thread.
  void OnAccept(beast::error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
        ec == asio::error::no_memory) {
      retry.expires_after(kAcceptRetry);
      retry.async_wait([this](beast::error_code wait_ec) {
        if (!wait_ec && !stopping) Accept();
      });
      return;
    }
    if (!ec) {
      if (open.load() >= limits.max_connections) {
        RefuseBusy(socket);
      } else {
        std::make_shared<Connection>(std::move(socket), handler, limits, open)->Start();
      }
    }
    Accept();
  }

  // On the home context's thread. Once the accepting ends, each context runs out of work as
  // its last connection ends, and its thread returns.
  void StopAccepting() {
    stopping = true;
    beast::error_code ec;
    acceptor.close(ec);
    retry.cancel();
    if (signals) signals->cancel(ec);
    keep_running.clear();
  }

  Handler& handler;
  const FrontLimits limits;
  // One context per worker thread, the first one also accepting: a connection lives on one
  // context, so its handlers never meet another thread's (no strand, no lock), and no thread
  // wakes another for it. A single context shared by every thread spends its time waking them.
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep_running;
  tcp::acceptor acceptor{Home()};
  asio::steady_timer retry{Home()};
  std::unique_ptr<asio::signal_set> signals;
  tcp::endpoint bound;
  std::size_t next_context = 0;  // the home thread's
  bool stopping = false;         // the home thread's
  std::atomic<int> open{0};
};

Front::Front(Handler& handler, const FrontLimits& limits)
    : core_(std::make_unique<Core>(handler, limits)) {}

Front::~Front() = default;

bool Front::Listen(const std::string& host, uint16_t port, std::string* error) {
  beast::error_code ec;
  tcp::resolver resolver(core_->Home());
  const auto found = resolver.resolve(host, std::to_string(port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || found.empty()) {
    *error = "cannot find the address " + host + ": " + ec.message();
    return false;
  }
  const tcp::endpoint endpoint = found.begin()->endpoint();
  tcp::acceptor& acceptor = core_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (!ec) core_->bound = acceptor.local_endpoint(ec);
  if (ec) {
    const std::string where = endpoint.address().is_v6()
                                  ? "[" + endpoint.address().to_string() + "]:"
                                  : endpoint.address().to_string() + ":";
    *error = "cannot listen on " + where + std::to_string(port) + ": " + ec.message();
    beast::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  return true;
}

std::string Front::Address() const {
  const asio::ip::address address = core_->bound.address();
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return host + ":" + std::to_string(core_->bound.port());
}

void Front::StopOnSignals() {
  Core& core = *core_;
  core.signals = std::make_unique<asio::signal_set>(core.Home(), SIGTERM, SIGINT);
  core.signals->async_wait([&core](beast::error_code ec, int) {
    if (!ec) core.StopAccepting();
  });
}

void Front::Run() {
  Core& core = *core_;
  for (const auto& context : core.contexts) {
    core.keep_running.push_back(asio::make_work_guard(*context));
  }
  // Posted, so a Stop() that came before Run (and posted first) wins.
  asio::post(core.Home(), [&core] {
    if (!core.stopping) core.Accept();
  });
  std::vector<std::thread> workers;
  workers.reserve(core.contexts.size() - 1);
  for (std::size_t i = 1; i < core.contexts.size(); ++i) {
    workers.emplace_back([&context = *core.contexts[i]] { context.run(); });
  }
  core.Home().run();
  for (std::thread& worker : workers) worker.join();
}

void Front::Stop() {
  Core& core = *core_;
  asio::post(core.Home(), [&core] { core.StopAccepting(); });
}

int Front::OpenConnections() const { return core_->open.load(); }

}  // namespace scores
