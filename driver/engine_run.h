// One run of the baseline engine for a pair: started directly (no shell), with
// the two scene state file paths as its arguments and its standard output in
// the pair log file.
#pragma once

#include <string>
#include <string_view>

// `word` as one shell word: unchanged when it holds only characters that no
// shell treats specially ([A-Za-z0-9_./-]) and is not empty, otherwise in single
// quotes, each single quote inside written as '\''.
std::string shell_word(std::string_view word);

// The engine command as a shell would read it, for messages:
// "./lib/Tarvel_core <master state> <slave state> > <pair log>".
std::string engine_command_text(const std::string& master_state, const std::string& slave_state,
                                const std::string& log_path);

// Runs the engine `engine` with the two state file paths as its arguments and
// its standard output sent to `log_path` (created, or emptied), and waits for
// it. True only when it was started and exited with status 0.
bool run_engine(const std::string& engine, const std::string& master_state,
                const std::string& slave_state, const std::string& log_path);
