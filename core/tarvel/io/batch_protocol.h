// The engine's batch protocol, defined once for both sides (the engine serves it,
// the driver's engine client speaks it):
//
//   Tarvel_core --batch
//
// The engine first sends the greeting line k_batch_greeting, so that a client can
// tell an engine that speaks this protocol from one that does not. Requests arrive
// on the engine's standard input, each three fields ended by a NUL byte: the option
// field (the option words of the command line separated by single blanks, or
// nothing), the master's and the slave's scene state file path. For each request the
// engine sends one frame on standard output: a header line "<status> <length>\n",
// then exactly `length` bytes of text, what `Tarvel_core [options] master slave`
// prints for that pair: the result lines with status 0, or its one-line message with
// status 1, after which the engine ends. With the option word --values in a request,
// a frame of status 0 holds instead the pair's numbers exactly, as k_reply_values
// IEEE 754 doubles in the byte order of the machine (the engine and its client run on
// one machine): the parallel and perpendicular baseline (km), the slant range (km),
// the look angle and the incidence angle (degrees); the text lines are made from them
// by the client where it needs them (the pair logs), by the engine's own writer.
//
// The option words, on a single-pair command line or in a request's option field:
//   --geometry=fixed_look | --geometry=zero_doppler   how the look geometry is taken
//   --figures                                          slant range, look and incidence angle too
// and in a request's option field only:
//   --values                                           the numbers, not their text
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/engine/look_geometry.h"
#include "tarvel/engine/tarvel1.h"

namespace tarvel {

inline constexpr char k_batch_option[] = "--batch";
inline constexpr char k_batch_greeting[] = "Tarvel_core batch 3\n";

// Option words and their parts.
inline constexpr std::string_view k_geometry_prefix = "--geometry=";
inline constexpr std::string_view k_figures_option = "--figures";
inline constexpr std::string_view k_values_option = "--values";
// The word of a geometry: k_geometry_prefix and its name (tarvel/engine/look_geometry.h).
std::string geometry_option(look_geometry g);

// Ends each field of a request.
inline constexpr char k_request_field_end = '\0';
// Separates the words of an option field.
inline constexpr char k_option_word_separator = ' ';

// The option field of a request holding `words`.
std::string option_field(const std::vector<std::string>& words);
// The words of an option field, in order (none for an empty field; an empty word
// where two separators meet, or at an end).
std::vector<std::string_view> option_field_words(std::string_view field);
// Appends one request to `out`.
void append_request(std::string& out, std::string_view option_field, std::string_view master_state,
                    std::string_view slave_state);

// A reply longer than this breaks the framing.
inline constexpr unsigned long long k_reply_max = 1ULL << 24;

// Appends one reply frame, header and text, to `out`.
void append_frame(std::string& out, int status, std::string_view text);

// The numbers of a --values frame, and their bytes.
inline constexpr std::size_t k_reply_values = 5;
inline constexpr std::size_t k_values_bytes = k_reply_values * sizeof(double);
// Appends one frame of status 0 holding the numbers of `result`.
void append_values_frame(std::string& out, const engine::pair_result& result);
// The numbers of a --values frame's text; none when it is not k_values_bytes long.
std::optional<engine::pair_result> read_values(std::string_view text);

struct frame_header {
    int status = 0;
    std::size_t length = 0;  // bytes of text that follow the header line
};
// Reads a frame header line (without its line feed): a status, blanks, a length
// of at most k_reply_max. False when the line is not such a header.
bool read_frame_header(std::string_view line, frame_header& header);

}  // namespace tarvel
