/*
 * Passes the command line to _Main and exits with its result.
 */
#include "shell/Startup.h"

int main(int argc, char** argv) { return _Main(argc, argv); }
