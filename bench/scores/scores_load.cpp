// ============================================================================================
// scores_load.cpp — the score server's load: many players sending their scores the way the game
// does, a new HTTP/1.0 connection for every request.
//
//   scores_load --target 127.0.0.1:PORT [--clients 64] [--seconds 10] [--warmup 1]
//               [--players 6400] [--new-share 0.10] [--seed 1] [--label NAME]
//
// Every client (a thread) owns players-per-client players. First each player sends its bests
// once, so that the server knows them (not measured). Then, for the warm-up and the measured
// time, each client picks one of its players at random and sends: with the chance new-share a
// new best on one difficulty (stored: a commit), else the player's known bests again (nothing
// stored, no board changes). Each request's time runs from the connect to the server's close.
//
// Prints one line:  NAME requests=N errors=E rps=R p50_ms=A p99_ms=B max_ms=C
// Any answer but 200 counts as an error (a connection that fails too); the exit status is 1
// when there was any. Run by bench/scores/run.sh beside the other servers; never a test.
// ============================================================================================
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/score_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::PlayerReport;

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  int clients = 64;
  double seconds = 10;
  double warmup = 1;
  int players = 6400;
  double new_share = 0.10;
  uint32_t seed = 1;
  std::string label = "server";
};

[[noreturn]] void Usage(const char* what) {
  std::fprintf(stderr, "scores_load: %s\n", what);
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) Usage(("no value after " + flag).c_str());
    const char* value = argv[++i];
    if (flag == "--target") {
      const std::string t = value;
      const size_t colon = t.rfind(':');
      if (colon == std::string::npos) Usage("--target is HOST:PORT");
      o.host = t.substr(0, colon);
      o.port = std::atoi(t.c_str() + colon + 1);
    } else if (flag == "--clients") {
      o.clients = std::atoi(value);
    } else if (flag == "--seconds") {
      o.seconds = std::atof(value);
    } else if (flag == "--warmup") {
      o.warmup = std::atof(value);
    } else if (flag == "--players") {
      o.players = std::atoi(value);
    } else if (flag == "--new-share") {
      o.new_share = std::atof(value);
    } else if (flag == "--seed") {
      o.seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    } else if (flag == "--label") {
      o.label = value;
    } else {
      Usage(("unknown option " + flag).c_str());
    }
  }
  if (o.port <= 0 || o.clients < 1 || o.seconds <= 0 || o.players < o.clients) {
    Usage("needs --target HOST:PORT, at least one client and a player per client");
  }
  return o;
}

struct ClientResult {
  std::vector<uint32_t> micros;  // measured requests' times
  int64_t errors = 0;
  std::string first_error;
};

class Client {
 public:
  Client(const Options& o, int index) : o_(o), rng_(o.seed * 7919u + static_cast<uint32_t>(index)) {
    const int count = o.players / o.clients;
    for (int k = 0; k < count; ++k) {
      PlayerReport p;
      // 17 digits: the client in the middle, the player at the end.
      p.identity = std::to_string(30000000000000000LL + index * 100000LL + k);
      p.name = "Load " + std::to_string(index) + "-" + std::to_string(k);
      for (auto& best : p.best) {
        best.score = 1 + static_cast<int64_t>(rng_() % 1000000);
        best.tally = 1 + static_cast<int64_t>(rng_() % 500);
      }
      players_.push_back(p);
    }
  }

  // Each player's bests once, so the server knows them.
  void Prime() {
    for (const PlayerReport& p : players_) Send(p, nullptr);
  }

  // Requests until `end`; those that start after `measure_from` are measured.
  void Run(Clock::time_point measure_from, Clock::time_point end) {
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      PlayerReport& p = players_[rng_() % players_.size()];
      if (share(rng_) < o_.new_share) {
        auto& best = p.best[rng_() % p.best.size()];
        best.score += 1 + static_cast<int64_t>(rng_() % 1000);
        best.tally += 1;
      }
      Send(p, now >= measure_from ? &result_.micros : nullptr);
    }
  }

  const ClientResult& result() const { return result_; }

 private:
  void Send(const PlayerReport& p, std::vector<uint32_t>* times) {
    const auto start = Clock::now();
    const testsupport::HttpReply reply =
        testsupport::HttpGet(o_.host, o_.port, testsupport::ScoreTarget(p));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    if (reply.status != 200) {
      ++result_.errors;
      if (result_.first_error.empty()) {
        result_.first_error = reply.status ? std::to_string(reply.status) + " " + reply.body : reply.error;
      }
    }
    if (times != nullptr) times->push_back(static_cast<uint32_t>(took.count()));
  }

  const Options& o_;
  std::mt19937 rng_;
  std::vector<PlayerReport> players_;
  ClientResult result_;
};

double Percentile(const std::vector<uint32_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
  return sorted[at] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  std::vector<Client> clients;
  clients.reserve(static_cast<size_t>(o.clients));
  for (int c = 0; c < o.clients; ++c) clients.emplace_back(o, c);

  std::vector<std::thread> threads;
  for (Client& c : clients) threads.emplace_back([&c] { c.Prime(); });
  for (std::thread& t : threads) t.join();
  threads.clear();
  int64_t prime_errors = 0;
  for (const Client& c : clients) prime_errors += c.result().errors;
  if (prime_errors > 0) {
    std::fprintf(stderr, "scores_load: %lld errors while the players sent their first scores\n",
                 static_cast<long long>(prime_errors));
  }

  const auto seconds = [](double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  };
  const auto measure_from = Clock::now() + seconds(o.warmup);
  const auto end = measure_from + seconds(o.seconds);
  for (Client& c : clients) threads.emplace_back([&c, measure_from, end] { c.Run(measure_from, end); });
  for (std::thread& t : threads) t.join();

  std::vector<uint32_t> all;
  int64_t errors = 0;
  std::string first_error;
  for (const Client& c : clients) {
    all.insert(all.end(), c.result().micros.begin(), c.result().micros.end());
    errors += c.result().errors;
    if (first_error.empty()) first_error = c.result().first_error;
  }
  std::sort(all.begin(), all.end());
  std::printf("%s requests=%zu errors=%lld rps=%.0f p50_ms=%.2f p99_ms=%.2f max_ms=%.2f\n",
              o.label.c_str(), all.size(), static_cast<long long>(errors),
              static_cast<double>(all.size()) / o.seconds, Percentile(all, 0.50),
              Percentile(all, 0.99), all.empty() ? 0.0 : all.back() / 1000.0);
  if (errors > 0) std::fprintf(stderr, "scores_load %s: first error: %s\n", o.label.c_str(), first_error.c_str());
  return errors > 0 ? 1 : 0;
}
