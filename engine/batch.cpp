#include "batch.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <unordered_map>

#include <unistd.h>

#include "messages.h"
#include "stop.h"
#include "tarvel1.h"

namespace {

// Standard input read in large blocks; replies are flushed before the engine
// waits for more input, so that the client never waits for a reply held back.
class request_reader {
public:
    // Reads bytes up to the next NUL into `field`; false at the end of input.
    bool next_field(std::string& field) {
        field.clear();
        for (;;) {
            if (pos_ == len_ && !fill()) return false;
            const char c = buf_[pos_++];
            if (c == '\0') return true;
            field.push_back(c);
        }
    }

private:
    bool fill() {
        std::fflush(stdout);
        for (;;) {
            const ssize_t got = ::read(0, buf_.data(), buf_.size());
            if (got > 0) {
                pos_ = 0;
                len_ = static_cast<std::size_t>(got);
                return true;
            }
            if (got < 0 && errno == EINTR) continue;
            return false;
        }
    }
    std::array<char, 1 << 16> buf_{};
    std::size_t pos_ = 0, len_ = 0;
};

using state = std::array<double, 6>;

// Scene state files read once each. Consecutive pairs mostly share their
// master, so the last file looked up is checked before the table.
class state_cache {
public:
    const state& get(const std::string& path) {
        if (last_ != nullptr && last_->first == path) return last_->second;
        auto it = table_.find(path);
        if (it == table_.end()) {
            state values{};
            read_state_file(path.c_str(), values.data());  // stops the engine on a fault
            it = table_.emplace(path, values).first;
        }
        last_ = &*it;  // elements keep their addresses when the table grows
        return it->second;
    }

private:
    std::unordered_map<std::string, state> table_;
    const std::pair<const std::string, state>* last_ = nullptr;
};

}  // namespace

int engine_batch() {
    std::fputs(k_batch_greeting, stdout);
    std::fflush(stdout);
    request_reader in;
    state_cache cache;
    std::string master, slave;
    while (in.next_field(master) && in.next_field(slave)) {
        frame_begin();
        check_file_name(master.c_str());
        check_file_name(slave.c_str());
        // Master first: when it cannot be read the slave is not tried.
        const state m = cache.get(master);
        const state s = cache.get(slave);
        double para = 0, perp = 0;
        compute_pair(m.data(), s.data(), master.c_str(), &para, &perp);
        engine_print(msg::result_two_args, para, perp);
        frame_end(0);
    }
    std::fflush(stdout);
    return 0;
}
