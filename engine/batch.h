// Batch mode: one engine process computes many pairs for the driver.
//
//   Tarvel_core --batch
//
// The engine first sends the greeting line k_batch_greeting, so that a client can
// tell an engine that speaks batch mode from one that does not. Requests arrive on
// standard input, each the master's and the slave's scene state
// file path, each ended by a NUL byte. For each request the engine sends one frame
// on standard output: a header line "<status> <length>\n", then exactly the text
// that `Tarvel_core master slave` prints for that pair: the two baseline lines with
// status 0, or its one-line message with status 1, after which the engine ends with
// exit status 1 as the single-pair run does. Replies are flushed whenever the engine
// has read every request sent so far, so a client may keep several requests in
// flight. Scene state files are read once per process and then reused: the client
// must not change them while the batch runs.
#pragma once

inline constexpr char k_batch_option[] = "--batch";
inline constexpr char k_batch_greeting[] = "Tarvel_core batch 1\n";

// Serves requests until standard input ends; returns the exit status (0).
int engine_batch();
