// What a call of the engine's library ends with: the engine_error's exit status
// and text, or "no error".
#pragma once

#include <string>

#include "tarvel/engine/error.h"

template <class F>
std::string failure_of(F&& f) {
    try {
        f();
    } catch (const tarvel::engine::engine_error& e) {
        return std::to_string(e.status()) + " " + e.text();
    }
    return "no error";
}
