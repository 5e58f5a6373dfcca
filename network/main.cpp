#include "network/network_main.h"

int main(int argc, char** argv) { return network_main(argc, argv); }
