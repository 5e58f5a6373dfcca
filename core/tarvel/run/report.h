// Where a search run's messages go, and how a run that must end says so.
//
// Every stage writes its messages to the message sink of the run context it is
// given, never straight to standard output, so that other programs can run the
// stages in process and collect the messages. A stage that must end the run
// throws one driver_error carrying the message and the exit status; only the
// entry point writes that message and turns it into the status.
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tarvel/text/format.h"
#include "tarvel/text/status_error.h"

namespace tarvel {

class message_sink {
public:
    virtual ~message_sink() = default;
    virtual void write(std::string_view text) = 0;
    // Makes what was written visible to others (before a child process starts,
    // before the run ends).
    virtual void flush() {}
};

// Messages onto an open C stream (standard output for the program).
class file_sink final : public message_sink {
public:
    explicit file_sink(std::FILE* out) : out_(out) {}
    void write(std::string_view text) override;
    void flush() override;

private:
    std::FILE* out_;
};

// Messages kept in a string, for callers that show them their own way.
class string_sink final : public message_sink {
public:
    void write(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

// printf onto a sink.
__attribute__((format(printf, 2, 3))) void say(message_sink& out, const char* fmt, ...);

// A run that cannot go on: the message that says why (whole lines, as printed)
// and the exit status of the program.
class driver_error : public status_error {
public:
    using status_error::status_error;
};

// Runs a program's stages and turns every fault into one line on `out` and an exit
// status: a driver_error's own message and status, "ERROR : out of memory" or
// "ERROR : <what>" and 1 for any other exception; 0 when the stages end.
int run_reporting_faults(message_sink& out, const std::function<void()>& stages);

// Throws a driver_error with status 1 and the formatted message.
[[noreturn]] __attribute__((format(printf, 1, 2))) void fail_run(const char* fmt, ...);

}  // namespace tarvel
