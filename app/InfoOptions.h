#pragma once
// The two questions the window's command line answers without opening a window, so
// that they need no display: --help and --version.
#include <optional>
#include <ostream>

namespace zav {

// Answers --help or --version on `out` and gives the exit status; nothing for any other
// command line, which is the toolkit's to read.
std::optional<int> answerInfoOption(int argc, char** argv, std::ostream& out);

} // namespace zav
