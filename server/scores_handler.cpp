// ============================================================================================
// scores_handler.cpp — the online table's requests (scores_handler.h).
// ============================================================================================
#include "server/scores_handler.h"

#include <string_view>
#include <utility>

#include "server/request.h"

namespace scores {

ScoresHandler::ScoresHandler(Store& store, const FrontLimits& limits)
    : store_(store),
      rate_(limits.store_rate, limits.store_rate_addresses),
      store_rate_(limits.store_rate) {}

void ScoresHandler::Handle(const FrontRequest& request, Reply reply) {
  if (request.method != "GET") {
    FrontAnswer answer = Refusal(405, "only GET is served");
    answer.allow = "GET";
    reply(std::move(answer));
    return;
  }
  const std::size_t query_at = request.target.find('?');
  // substr(0, npos) keeps the whole target, so a path without "?" still matches and reads an empty
  // query, which the reader refuses with a 400.
  if (request.target.substr(0, query_at) != kScoresPath) {
    reply(Refusal(404, "no such page; scores are at " + std::string(kScoresPath)));
    return;
  }
  const std::string_view query =
      query_at == std::string_view::npos ? std::string_view() : request.target.substr(query_at + 1);
  ReadResult read = ReadScoreQuery(query);
  if (!read.ok) {
    reply(Refusal(400, read.reason));
    return;
  }
  // Other modes are answered before the rate check, so only storing requests spend an address's
  // allowance.
  if (!read.request.Storing()) {
    reply(BoardsAnswer());
    return;
  }
  if (!rate_.Allow(std::string(request.client), StoreRateLimit::Clock::now())) {
    reply(Refusal(429, "more than " + std::to_string(store_rate_) +
                           " storing requests a minute from this address"));
    return;
  }
  // The callback may run on the store's thread after Handle returns; it captures this, so the
  // handler must outlive every pending Submit.
  store_.Submit(read.request, [this, reply = std::move(reply)](bool ok) {
    reply(ok ? BoardsAnswer() : Refusal(503, "the score could not be stored; try again later"));
  });
}

FrontAnswer ScoresHandler::BoardsAnswer() {
  std::shared_ptr<const Boards> top = store_.Top();
  // A null Top becomes fresh empty boards, a new pointer each call, so the text is rewritten each
  // time.
  if (!top) top = std::make_shared<const Boards>();
  FrontAnswer answer;
  const std::lock_guard<std::mutex> lock(answer_mutex_);
  // Compares pointers: SqlStore swaps its snapshot only when the boards differ, so one pointer
  // means one text.
  if (top != answered_top_) {
    answer_text_ = WriteAnswer(*top);
    answered_top_ = std::move(top);
  }
  answer.body = answer_text_;
  return answer;
}

}  // namespace scores
