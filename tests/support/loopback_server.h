// A small HTTP server on the loopback address for the tests of the archive search: it
// listens on 127.0.0.1 at a port the system picks, answers each request with the next
// of a list of canned answers (one request a connection), and records what it was
// asked. No test that uses it reaches any other address.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct canned_answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Bytes of the body sent before the connection is closed (Content-Length still
    // names the whole body): a page cut in the middle.
    std::size_t cut_at = std::string::npos;
    // Milliseconds the server waits before it answers: an answer that does not come.
    int delay_ms = 0;
    // The Content-Length sent, when not the body's size: a page announced larger than
    // it is (the body sent is the body, then the connection is closed).
    std::string content_length;
};

struct recorded_request {
    std::string method;
    std::string target;                         // path and query, as sent
    std::map<std::string, std::string> headers;  // names in lower case
};

class loopback_server {
public:
    // Answers the requests in turn with `answers`; a request beyond them is answered
    // 404.
    explicit loopback_server(std::vector<canned_answer> answers);
    ~loopback_server();
    loopback_server(const loopback_server&) = delete;
    loopback_server& operator=(const loopback_server&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>"
    std::string base_url() const;
    std::vector<recorded_request> requests() const;

private:
    void serve();
    void answer(int fd);

    std::vector<canned_answer> answers_;
    std::size_t next_ = 0;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<recorded_request> requests_;
    std::thread thread_;
};

// The decoded parameters of a query string, in order ("a%5B%5D=x" gives "a[]", "x").
std::vector<std::pair<std::string, std::string>> query_parameters(const std::string& target);

}  // namespace testsupport
