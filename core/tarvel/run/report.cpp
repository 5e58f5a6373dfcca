/*
 * Formats messages for a sink and turns exceptions into an exit status. fail_run leaves a stage by
 * throwing its text as a driver_error, and run_reporting_faults, around the stages, writes that
 * text and returns its status, or 0 when nothing was thrown.
 */
#include "tarvel/run/report.h"

#include <cstdarg>
#include <exception>
#include <new>

namespace tarvel {

void say(message_sink& out, const char* fmt, ...) {
    std::string text;
    std::va_list args;
    va_start(args, fmt);
    tarvel::append_vformat(text, fmt, args);
    va_end(args);
    out.write(text);
}

void fail_run(const char* fmt, ...) {
    std::string text;
    std::va_list args;
    va_start(args, fmt);
    tarvel::append_vformat(text, fmt, args);
    va_end(args);
    throw driver_error(text, 1);
}

void file_sink::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }

void file_sink::flush() { std::fflush(out_); }

int run_reporting_faults(message_sink& out, const std::function<void()>& stages) {
    try {
        stages();
    } catch (const driver_error& e) {
        out.flush();
        out.write(e.what());
        return e.status();
    } catch (const std::bad_alloc&) {
        out.flush();
        // Written as a fixed text, because say builds a std::string and could run out of memory
        // again.
        out.write("ERROR : out of memory\n");
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        say(out, "ERROR : %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace tarvel
