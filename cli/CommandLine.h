#pragma once
// zavhdr's command line: its commands and options, and the exit status of a run.

namespace zav::cli {

// Parses the arguments, runs the command and returns the exit status: 0 when everything
// succeeded or matched, 1 when a file failed or a problem was found, 2 for a usage error.
int runZavhdr(int argc, char** argv);

} // namespace zav::cli
