#pragma once
// A plain HTTP client for tests of the back-end service: one request at a time, JSON in and out.
// One client per thread.

#include <httplib.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

using Json = nlohmann::ordered_json;

struct ApiAnswer {
  int status = 0;  // 0: no answer (connection failed)
  Json body;       // discarded when the answer is not JSON
  std::string raw;  // the body, or why there is none
  int ErrorCode() const { return body.is_object() ? body.value("errorCode", 0) : 0; }
};

class ApiClient {
 public:
  explicit ApiClient(const std::string& baseUrl) : client_(baseUrl) {
    client_.set_connection_timeout(5, 0);
    client_.set_read_timeout(30, 0);
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
  }

  // Requests from now on name `address` as the client (X-Forwarded-For, which the service reads
  // from its trusted proxies only).
  ApiClient& From(const std::string& address) {
    client_.set_default_headers({{"X-Forwarded-For", address}});
    return *this;
  }
  // The same with the field sent as several lines, in this order (as proxies append theirs), on
  // the posts from now on (default headers would keep only the first line).
  ApiClient& FromLines(std::vector<std::string> lines) {
    forwardedLines_ = std::move(lines);
    return *this;
  }

  ApiAnswer Post(const std::string& path, const Json& body, const std::string& ticket = "") {
    return PostRaw(path, body.dump(), "application/json", ticket);
  }

  ApiAnswer PostRaw(const std::string& path, const std::string& body,
                    const std::string& contentType, const std::string& ticket = "") {
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    for (const std::string& line : forwardedLines_) headers.emplace("X-Forwarded-For", line);
    return Read(client_.Post(path.c_str(), headers, body, contentType.c_str()));
  }

  ApiAnswer Get(const std::string& path) { return Read(client_.Get(path.c_str())); }

  ApiAnswer Send(const std::string& method, const std::string& path) {
    httplib::Request request;
    request.method = method;
    request.path = path;
    return Read(client_.send(request));
  }

 private:
  static ApiAnswer Read(const httplib::Result& result) {
    ApiAnswer answer;
    if (!result) {
      answer.raw = "no answer: " + httplib::to_string(result.error());
      return answer;
    }
    answer.status = result->status;
    answer.raw = result->body;
    answer.body = Json::parse(result->body, nullptr, false);
    return answer;
  }

  httplib::Client client_;
  std::vector<std::string> forwardedLines_;
};

}  // namespace testing_support
