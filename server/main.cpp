// ============================================================================================
// main.cpp — crumbleguard-scores, the score server's program: its commands and options.
//
//   serve [--listen HOST:PORT] [--db URL] [--store-rate N] [--behind-proxy]
//   boards [--db URL]
//   remove-player ID [--db URL]
//   --help
//
// Exit status: 0 done (serve: stopped by TERM or INT once the requests in flight are
// answered); 1 a database that cannot be opened or created, an address that cannot be
// listened on, a store that fails; 2 a usage error. Every error is one line on standard error.
// ============================================================================================
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/answer.h"
#include "server/front.h"
#include "server/request.h"
#include "server/scores_handler.h"
#include "server/store.h"

namespace {

using scores::FrontLimits;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr char kProgram[] = "crumbleguard-scores";
constexpr char kDefaultListen[] = "127.0.0.1:8080";
constexpr int kMaxStoreRate = 100000;  // storing requests a minute; above it, say 0 (no limit)
constexpr int kScoreWidth = 8;  // digits of the largest score and tally: the boards' columns
// File descriptors kept beside the connections: the listening socket, the store's files and
// connections, the signal pipe, standard streams.
constexpr rlim_t kSpareDescriptors = 64;

constexpr char kHelp[] =
    "usage: crumbleguard-scores COMMAND [OPTIONS]\n"
    "\n"
    "The score server of Crumbleguard's online table.\n"
    "\n"
    "Commands:\n"
    "  serve [--listen HOST:PORT] [--db URL] [--store-rate N] [--behind-proxy]\n"
    "      Serves GET /Scores.php as the game sends it. Prints \"listening on HOST:PORT\" once\n"
    "      it accepts connections; TERM or INT stops it once the requests in flight are\n"
    "      answered.\n"
    "      --listen HOST:PORT  address to listen on (default 127.0.0.1:8080; port 0: any free\n"
    "                          port; an IPv6 address in brackets: [::1]:8080)\n"
    "      --store-rate N      storing requests a minute per client address (default 30; past\n"
    "                          it 429 and nothing stored; 0: no limit)\n"
    "      --behind-proxy      take the client address from the last X-Forwarded-For entry,\n"
    "                          the one a reverse proxy in front of the server appends\n"
    "  boards [--db URL]\n"
    "      Prints the three boards: rank, score, tally, when it was reached, identity, name.\n"
    "  remove-player ID [--db URL]\n"
    "      Removes every entry of the player with the 17-digit identity ID.\n"
    "\n"
    "  --db URL   sqlite:PATH or postgresql://... (a libpq URI); default\n"
    "             sqlite:$XDG_DATA_HOME/crumbleguard/scores.sqlite (~/.local/share without it)\n"
    "  --help     this text\n"
    "\n"
    "Limits of serve: a whole request within 5 s of connecting; a request line of at most\n"
    "2048 bytes (414) and headers of at most 8192 bytes (431); 1024 connections at once (503\n"
    "past them); no request body (413).\n"
    "\n"
    "Exit status: 0 done, 1 a database or address that cannot be used, 2 a usage error.\n";

struct Options {
  std::string command;
  std::vector<std::string> operands;
  std::string listen = kDefaultListen;
  std::string db;
  int store_rate = FrontLimits{}.store_rate;
  bool behind_proxy = false;
  bool help = false;
  std::string serve_option;  // the first option given that only serve takes
};

// One line on standard error.
int Fail(int status, const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  return status;
}

int UsageError(const std::string& message) {
  return Fail(kExitUsage, message + " (" + kProgram + " --help shows the usage)");
}

bool ReadNumber(std::string_view text, int64_t max, int64_t* out) {
  if (text.empty() || text.size() > 18) return false;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > max) return false;
  *out = value;
  return true;
}

// Reads the arguments into *options; a usage error's message otherwise.
std::optional<std::string> ReadOptions(int argc, char** argv, Options* options) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg.resize(equals);
    }
    const auto take_value = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if ((arg == "--listen" || arg == "--store-rate" || arg == "--behind-proxy") &&
        options->serve_option.empty()) {
      options->serve_option = arg;
    }
    if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--behind-proxy") {
      if (value) return "--behind-proxy takes no value";
      options->behind_proxy = true;
    } else if (arg == "--listen" || arg == "--db" || arg == "--store-rate") {
      const std::optional<std::string> given = take_value();
      if (!given) return arg + " needs a value";
      if (arg == "--listen") options->listen = *given;
      if (arg == "--db") options->db = *given;
      if (arg == "--store-rate") {
        int64_t rate = 0;
        if (!ReadNumber(*given, kMaxStoreRate, &rate)) {
          return "--store-rate takes a number from 0 to " + std::to_string(kMaxStoreRate) +
                 ", not \"" + *given + "\"";
        }
        options->store_rate = static_cast<int>(rate);
      }
    } else if (arg.rfind('-', 0) == 0 && arg.size() > 1) {
      return "unknown option " + arg;
    } else if (options->command.empty()) {
      options->command = arg;
    } else {
      options->operands.push_back(arg);
    }
  }
  return std::nullopt;
}

// "HOST:PORT" or "[IPV6]:PORT" into host and port.
bool ReadListen(const std::string& text, std::string* host, uint16_t* port) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string name = text.substr(0, colon);
  if (name.front() == '[') {
    if (name.size() < 3 || name.back() != ']') return false;
    name = name.substr(1, name.size() - 2);
  } else if (name.find(':') != std::string::npos) {
    return false;  // an IPv6 address goes in brackets
  }
  int64_t number = 0;
  if (!ReadNumber(text.substr(colon + 1), UINT16_MAX, &number)) return false;
  *host = name;
  *port = static_cast<uint16_t>(number);
  return true;
}

// sqlite:$XDG_DATA_HOME/crumbleguard/scores.sqlite, the folder made when missing. An
// XDG_DATA_HOME that is not absolute is ignored, as the XDG rules say.
bool DefaultDatabase(std::string* url, std::string* error) {
  namespace fs = std::filesystem;
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (home != nullptr && home[0] == '/') {
    base = fs::path(home) / ".local" / "share";
  } else {
    *error = "no data folder for the default database: neither XDG_DATA_HOME nor HOME is set;"
             " give --db";
    return false;
  }
  const fs::path folder = base / "crumbleguard";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    *error = "cannot create the data folder " + folder.string() + ": " + ec.message();
    return false;
  }
  *url = "sqlite:" + (folder / "scores.sqlite").string();
  return true;
}

std::unique_ptr<scores::Store> Open(const Options& options, std::string* error) {
  std::string url = options.db;
  if (url.empty() && !DefaultDatabase(&url, error)) return nullptr;
  return scores::OpenStore(url, error);
}

// Lets the process hold the connections the bound allows; where the system allows fewer
// descriptors, the bound comes down to fit, so a busy server refuses with its 503 rather than
// failing to accept.
void FitConnections(FrontLimits* limits) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
  // A lingering connection and the one the kernel queues next: two descriptors each, to spare.
  const rlim_t wanted = 2 * static_cast<rlim_t>(limits->max_connections) + kSpareDescriptors;
  if (files.rlim_cur < wanted) {
    files.rlim_cur = files.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, files.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &files) != 0) getrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < wanted) {
    const rlim_t fits = files.rlim_cur > 2 * kSpareDescriptors ? files.rlim_cur - kSpareDescriptors
                                                               : kSpareDescriptors;
    limits->max_connections = static_cast<int>(fits / 2);
  }
}

int Serve(const Options& options) {
  if (!options.operands.empty()) return UsageError("serve takes no operand");
  std::string host;
  uint16_t port = 0;
  if (!ReadListen(options.listen, &host, &port)) {
    return UsageError("--listen takes HOST:PORT, not \"" + options.listen + "\"");
  }
  FrontLimits limits;
  limits.store_rate = options.store_rate;
  limits.behind_proxy = options.behind_proxy;
  FitConnections(&limits);

  std::string error;
  std::unique_ptr<scores::Store> store = Open(options, &error);
  if (!store) return Fail(kExitFailure, error);
  scores::ScoresHandler handler(*store, limits);
  scores::Front front(handler, limits);
  if (!front.Listen(host, port, &error)) {
    store->Close();
    return Fail(kExitFailure, error);
  }
  front.StopOnSignals();
  std::cout << "listening on " << front.Address() << std::endl;
  front.Run();
  store->Close();
  return 0;
}

std::string TimeText(int64_t unix_seconds) {
  const std::time_t time = static_cast<std::time_t>(unix_seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A usage error's message when the command was given an option only serve takes.
std::optional<std::string> ServeOptionElsewhere(const Options& options) {
  if (options.serve_option.empty()) return std::nullopt;
  return options.serve_option + " is an option of serve, not of " + options.command;
}

int Boards(const Options& options) {
  if (!options.operands.empty()) return UsageError("boards takes no operand");
  if (const auto misplaced = ServeOptionElsewhere(options)) return UsageError(*misplaced);
  std::string error;
  std::unique_ptr<scores::Store> store = Open(options, &error);
  if (!store) return Fail(kExitFailure, error);
  const std::shared_ptr<const scores::Boards> top = store->Top();
  store->Close();
  for (int level = 1; level <= scores::kDifficulties; ++level) {
    std::cout << "board " << level << "\n";
    const std::vector<scores::BoardEntry> empty;
    const std::vector<scores::BoardEntry>& board = top ? top->board[level - 1] : empty;
    for (int rank = 1; rank <= scores::kBoardRanks; ++rank) {
      std::cout << "  " << rank;
      if (rank <= static_cast<int>(board.size())) {
        const scores::BoardEntry& e = board[rank - 1];
        std::cout << "  " << std::setw(kScoreWidth) << e.score << "  tally "
                  << std::setw(kScoreWidth) << std::left << e.tally << std::right << "  "
                  << TimeText(e.reached)
                  << "  " << e.identity << "  "
                  << e.name.substr(0, e.name.find_last_not_of(' ') + 1);
      } else {
        std::cout << "  -";
      }
      std::cout << "\n";
    }
  }
  return 0;
}

int RemovePlayer(const Options& options) {
  if (options.operands.size() != 1) return UsageError("remove-player takes one identity");
  if (const auto misplaced = ServeOptionElsewhere(options)) return UsageError(*misplaced);
  const std::string& identity = options.operands[0];
  int64_t unused = 0;
  if (identity.size() != scores::kIdentityDigits || !ReadNumber(identity, INT64_MAX, &unused)) {
    return UsageError("an identity is " + std::to_string(scores::kIdentityDigits) +
                      " digits, not \"" + identity + "\"");
  }
  std::string error;
  std::unique_ptr<scores::Store> store = Open(options, &error);
  if (!store) return Fail(kExitFailure, error);
  int64_t removed = 0;
  const bool ok = store->RemovePlayer(identity, &removed, &error);
  store->Close();
  if (!ok) return Fail(kExitFailure, error);
  std::cout << "removed " << removed << " entries of player " << identity << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A client gone before its answer is written is an error of that write, not the process's end.
  std::signal(SIGPIPE, SIG_IGN);
  Options options;
  if (const std::optional<std::string> error = ReadOptions(argc, argv, &options)) {
    return UsageError(*error);
  }
  if (options.help) {
    std::cout << kHelp;
    return 0;
  }
  if (options.command == "serve") return Serve(options);
  if (options.command == "boards") return Boards(options);
  if (options.command == "remove-player") return RemovePlayer(options);
  if (options.command.empty()) return UsageError("no command given");
  return UsageError("unknown command " + options.command);
}
