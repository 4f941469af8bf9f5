#pragma once
// The two questions the window's command line answers without opening a window, so
// that they need no display: --help and --version.
#include <cstdio>
#include <optional>

namespace zav {

// Answers --help or --version on `out` and gives the exit status; nothing for any other
// command line, which is the toolkit's to read. Written with C's stdio: the C++ streams
// would bring their locales into the window program, several times its size on Windows.
std::optional<int> answerInfoOption(int argc, char** argv, std::FILE* out);

} // namespace zav
