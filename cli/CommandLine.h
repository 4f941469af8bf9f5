#pragma once
// zavhdr's command line: its commands and options, and the exit status of a run.

#include "cli/Console.h"

namespace zav::cli {

// Parses the arguments, runs the command on `console` and returns the exit status: 0 when
// everything succeeded or matched, 1 when a file failed or a problem was found, 2 for a
// usage error.
int runZavhdr(int argc, char** argv, const Console& console);

// The same on the program's own standard streams, and a failure to write the results
// fails the run.
int runZavhdrOnStandardStreams(int argc, char** argv);

} // namespace zav::cli
