// ============================================================================================
// scores_handler.h — what the front's requests mean for the online table: GET /Scores.php with
// the game's query, read (request.h), stored (store.h) and answered with the boards (answer.h).
//
//   GET /Scores.php?Game=0530&Score=...  a storing request (mode 0000): 200 with the boards once
//                                        the store has committed it; 429 past the address's
//                                        storing rate, 503 when the store fails.
//                                        Another mode: 200 with the boards, nothing stored.
//   an unreadable /Scores.php query      400 with the reader's one-line reason
//   another method                       405, "Allow: GET"
//   another path                         404
// Nothing is stored on any answer but a storing request's 200.
// ============================================================================================
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/answer.h"
#include "server/front.h"
#include "server/rate_limit.h"
#include "server/store.h"

namespace scores {

constexpr char kScoresPath[] = "/Scores.php";

class ScoresHandler : public Handler {
 public:
  // Reads store_rate and store_rate_addresses of limits.
  ScoresHandler(Store& store, const FrontLimits& limits);

  void Handle(const FrontRequest& request, Reply reply) override;

 private:
  // The answer to every request that reads ok: the store's current boards, written once per
  // snapshot of them.
  FrontAnswer BoardsAnswer();

  Store& store_;
  StoreRateLimit rate_;
  const int store_rate_;
  std::mutex answer_mutex_;
  std::shared_ptr<const Boards> answered_top_;  // the snapshot answer_text_ was written from
  std::string answer_text_;
};

}  // namespace scores
