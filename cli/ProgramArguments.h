#pragma once
// The words zavhdr was started with, as UTF-8 like all of the program's text.
#include <string>
#include <vector>

namespace zav::cli {

std::vector<std::string> programArguments(int argc, char** argv);

} // namespace zav::cli
