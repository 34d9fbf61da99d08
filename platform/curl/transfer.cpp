// ============================================================================================
// transfer.cpp — a blocking HTTP/1.0 GET through a libcurl easy handle.
//
// Only http:// is allowed (no redirects, no other scheme). The answer's body is collected up to
// the size limit; one byte more aborts the transfer. Signals are off (CURLOPT_NOSIGNAL) so
// that timeouts are safe on background threads.
//
// DEPENDENCIES
//   libcurl (7.85 or later for CURLOPT_PROTOCOLS_STR).
// ============================================================================================
#include "platform/curl/transfer.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::curl {
namespace {

struct Sink {
  std::string* body;
  size_t maxBytes;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->maxBytes) return 0;  // too large: curl fails the transfer
  sink->body->append(data, bytes);
  return bytes;
}

bool IsLoopback(CURLU* parsed) {
  char* host = nullptr;
  if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK) return false;
  const std::string name(host);
  curl_free(host);
  return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

}  // namespace

void Init() {
  static std::once_flag initOnce;
  std::call_once(initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Result Get(const std::string& url, const Limits& limits) {
  Init();  // already done by the request queue; a direct caller gets it here

  Result result;
  CURLU* parsed = curl_url();
  const bool valid = parsed != nullptr &&
                     curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  const bool allowed = valid && (!limits.loopbackOnly || IsLoopback(parsed));
  CURL* easy = allowed ? curl_easy_init() : nullptr;
  if (easy != nullptr) {
    std::string body;
    Sink sink{&body, limits.maxBytes};
    curl_easy_setopt(easy, CURLOPT_CURLU, parsed);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "crumbleguard");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    if (curl_easy_perform(easy) == CURLE_OK) {
      long status = -1;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      result.status = static_cast<int>(status);
      if (status >= 200 && status <= 299) result.body.swap(body);
    }
    curl_easy_cleanup(easy);
  }
  curl_url_cleanup(parsed);
  return result;
}

}  // namespace platform::curl
