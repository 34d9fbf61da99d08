// ============================================================================================
// http.cpp — HTTP requests and the asynchronous-event pump.
// ============================================================================================
#include "platform/internal.h"

struct HttpRequest::State {
  IOnHttpRequestComplete* onComplete = nullptr;
};

HttpRequest::HttpRequest() : state_(new State) {}
HttpRequest::~HttpRequest() { delete state_; }
HttpRequest* HttpRequest::New(const std::u16string&, const std::u16string&,
                              IOnHttpRequestComplete* onComplete) {
  state_->onComplete = onComplete;
  return this;
}
void HttpRequest::Send() {}
std::u16string HttpRequest::ResponseText() const { return {}; }
int HttpRequest::Status() const { return -1; }

void UpdateAsyncEvents() {}
