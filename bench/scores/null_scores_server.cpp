// ============================================================================================
// null_scores_server.cpp — the benchmark's upper limit: the score server's own HTTP front with
// the same limits, answering every request with one fixed text (boards of five full ranks each,
// as long as a busy server's answer), with no reader and no store behind it.
//
//   null_scores_server [--listen HOST:PORT]      (default 127.0.0.1:0)
//
// Prints "listening on HOST:PORT" like crumbleguard-scores serve; TERM or INT stops it.
// ============================================================================================
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "server/answer.h"
#include "server/front.h"

namespace {

class FixedAnswer : public scores::Handler {
 public:
  explicit FixedAnswer(std::string text) : text_(std::move(text)) {}
  void Handle(const scores::FrontRequest& /*request*/, Reply reply) override {
    reply(scores::FrontAnswer{200, text_, ""});
  }

 private:
  std::string text_;
};

std::string FullBoards() {
  scores::Boards boards;
  for (auto& board : boards.board) {
    for (int rank = 0; rank < scores::kBoardRanks; ++rank) {
      board.push_back({"20240101000000000", "Lantern Keepr", 99999999 - rank, 500, 1700000000});
    }
  }
  return scores::WriteAnswer(boards);
}

}  // namespace

int main(int argc, char** argv) {
  std::string listen = "127.0.0.1:0";
  if (argc == 3 && std::string(argv[1]) == "--listen") {
    listen = argv[2];
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: null_scores_server [--listen HOST:PORT]\n");
    return 2;
  }
  const size_t colon = listen.rfind(':');
  if (colon == std::string::npos) {
    std::fprintf(stderr, "null_scores_server: --listen is HOST:PORT\n");
    return 2;
  }
  FixedAnswer handler(FullBoards());
  scores::FrontLimits limits;
  limits.store_rate = 0;
  scores::Front front(handler, limits);
  std::string error;
  if (!front.Listen(listen.substr(0, colon), static_cast<uint16_t>(std::atoi(listen.c_str() + colon + 1)), &error)) {
    std::fprintf(stderr, "null_scores_server: %s\n", error.c_str());
    return 1;
  }
  std::cout << "listening on " << front.Address() << std::endl;
  front.StopOnSignals();
  front.Run();
  return 0;
}
