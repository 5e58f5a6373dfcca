/*
 * One thread accepts connections one after another, reads a request head, records it, and sends
 * the next canned answer before closing. The test's thread shares the request list with it under a
 * mutex and ends it through an atomic flag. Waits are cut into short steps so that the flag is
 * soon noticed.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// The poll interval of the server's loops, so that it stops soon when asked to.
constexpr int k_poll_ms = 20;

// send may take just part of the text, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return instead of a SIGPIPE that would end the test program; the rest
// is then dropped.
void send_all(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    const std::size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string decoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An escape needs two more characters; a percent sign too near the end is copied as it is.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

loopback_server::loopback_server(std::vector<canned_answer> answers) : answers_(std::move(answers)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reports after the bind.
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 8) != 0) {
        ::close(listen_fd_);
        // The destructor does not run when the constructor throws, so the socket is closed here
        // first.
        throw std::runtime_error("bind or listen on 127.0.0.1");
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, since the thread uses the listening socket at once.
    thread_ = std::thread([this] { serve(); });
}

loopback_server::~loopback_server() {
    // Flag, join, close, in this order: the thread may still be polling the socket until it has
    // been joined.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listen_fd_);
}

std::string loopback_server::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Hands out a copy, so the caller can read it while the server goes on recording.
std::vector<recorded_request> loopback_server::requests() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return requests_;
}

void loopback_server::serve() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, k_poll_ms) <= 0) continue;
        const int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void loopback_server::answer(int fd) {
    // The request head, up to its empty line.
    std::string head;
    char buf[4096];
    // The head may arrive in several pieces. If the client closes before the empty line, the
    // request is not recorded and uses up no answer.
    while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, k_poll_ms) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<std::size_t>(n));
    }
    recorded_request r;
    std::size_t line_end = head.find("\r\n");
    const std::string request_line = head.substr(0, line_end);
    const std::size_t sp1 = request_line.find(' ');
    const std::size_t sp2 = request_line.find(' ', sp1 + 1);
    r.method = request_line.substr(0, sp1);
    // For "GET /a?b=1 HTTP/1.1" the blanks are at 3 and 10, so this takes 6 characters from 4:
    // "/a?b=1".
    r.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    for (std::size_t from = line_end + 2; from < head.size();) {
        const std::size_t end = head.find("\r\n", from);
        if (end == std::string::npos || end == from) break;
        const std::string line = head.substr(from, end - from);
        const std::size_t colon = line.find(':');
        // Lower-case keys make lookups independent of the client's spelling; a repeated header
        // keeps its last value.
        if (colon != std::string::npos) r.headers[lower(line.substr(0, colon))] = trimmed(line.substr(colon + 1));
        from = end + 2;
    }
    canned_answer a;
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        // Recorded before the answer goes out, so a client that has its answer finds its request
        // in the list.
        requests_.push_back(r);
        if (next_ < answers_.size()) a = answers_[next_++];
        else a = canned_answer{404, {}, "no more answers", std::string::npos, 0, {}};
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(a.delay_ms);
    while (std::chrono::steady_clock::now() < until && !stop_)
        std::this_thread::sleep_for(std::chrono::milliseconds(k_poll_ms));
    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " Canned\r\n";
    out += "Content-Type: application/json\r\n";
    // A cut body still announces its full size: 100 bytes with cut_at 40 send 40 under a length of
    // 100, which the client sees as a broken transfer.
    out += "Content-Length: " + (a.content_length.empty() ? std::to_string(a.body.size()) : a.content_length) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : a.headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += a.cut_at == std::string::npos ? a.body : a.body.substr(0, a.cut_at);
    send_all(fd, out);
}

std::vector<std::pair<std::string, std::string>> query_parameters(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> params;
    const std::size_t q = target.find('?');
    if (q == std::string::npos) return params;
    const std::string query = target.substr(q + 1);
    // The bound includes the size itself, so an empty query or a trailing "&" yields a last pair
    // of empty strings.
    for (std::size_t from = 0; from <= query.size();) {
        std::size_t amp = query.find('&', from);
        if (amp == std::string::npos) amp = query.size();
        const std::string part = query.substr(from, amp - from);
        const std::size_t eq = part.find('=');
        // Split first and decode afterwards, so an escaped separator stays in the value: "q=a%26b"
        // gives "q" and "a&b". A part without "=" gets an empty value.
        params.emplace_back(decoded(part.substr(0, eq)), eq == std::string::npos ? "" : decoded(part.substr(eq + 1)));
        from = amp + 1;
    }
    return params;
}

}  // namespace testsupport
