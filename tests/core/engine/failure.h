// What a call of the engine's library ends with: the engine_error's exit status,
// stream and text, or "no error".
#pragma once

#include <string>

#include "tarvel/engine/error.h"

template <class F>
std::string failure_of(F&& f) {
    try {
        f();
    } catch (const engine_error& e) {
        const bool to_stderr = e.where() == engine_error::stream::standard_error;
        return std::to_string(e.status()) + (to_stderr ? " stderr " : " stdout ") + e.text();
    }
    return "no error";
}
