#include "engine/batch.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <unordered_map>

#include <unistd.h>

#include "tarvel/engine/error.h"
#include "tarvel/engine/options.h"
#include "tarvel/engine/tarvel1.h"
#include "tarvel/io/batch_protocol.h"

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
            if (c == tarvel::k_request_field_end) return true;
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

using tarvel::orbit_state;
namespace engine = tarvel::engine;

// Scene state files read once each. Consecutive pairs mostly share their
// master, so the last file looked up is checked before the table.
class state_cache {
public:
    const orbit_state& get(const std::string& path) {
        if (last_ != nullptr && last_->first == path) return last_->second;
        auto it = table_.find(path);
        if (it == table_.end()) it = table_.emplace(path, engine::read_state_file(path)).first;  // throws on a fault
        last_ = &*it;  // elements keep their addresses when the table grows
        return it->second;
    }

private:
    std::unordered_map<std::string, orbit_state> table_;
    const std::pair<const std::string, orbit_state>* last_ = nullptr;
};

// One reply frame: "<status> <length>\n" and the text.
void send_frame(int status, const std::string& text) {
    std::string frame;
    tarvel::append_frame(frame, status, text);
    std::fwrite(frame.data(), 1, frame.size(), stdout);
}

}  // namespace

int engine_batch(const char* program) {
    std::fputs(tarvel::k_batch_greeting, stdout);
    std::fflush(stdout);
    request_reader in;
    state_cache cache;
    std::string option_field, master, slave;
    while (in.next_field(option_field) && in.next_field(master) && in.next_field(slave)) {
        std::string text;
        try {
            engine::run_options options;
            if (!engine::read_option_field(option_field, options)) throw engine::argument_error(program);
            engine::check_file_name(master);
            engine::check_file_name(slave);
            // Master first: when it cannot be read the slave is not tried.
            const orbit_state m = cache.get(master);
            const orbit_state s = cache.get(slave);
            const engine::pair_result r = engine::compute_pair(m, s, options.geo, master);
            if (options.values) {
                text.clear();
                tarvel::append_values_frame(text, r);
                std::fwrite(text.data(), 1, text.size(), stdout);
                continue;
            }
            text = engine::result_text(r, options);
        } catch (const engine::engine_error& e) {
            // The frame carries what the single-pair run prints on standard output.
            send_frame(1, e.text());
            std::fflush(stdout);
            return e.status();
        }
        send_frame(0, text);
    }
    std::fflush(stdout);
    return 0;
}
