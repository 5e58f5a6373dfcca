#pragma once
// Entry of the baseline engine program.
int engine_main(int argc, char** argv);
