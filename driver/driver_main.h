#pragma once
// Entry of the pair search driver program.
int driver_main(int argc, char** argv);
