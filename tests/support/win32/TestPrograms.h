#pragma once
// Starting our own programs from tests on Windows. The build names them by the build
// host's paths; under Wine a path from / is found on drive Z:.
#include <string>

namespace zav::testing {

std::wstring testProgramPath(const std::string& builtPath);

// One argument quoted so that the child's CommandLineToArgvW gives it back unchanged.
std::wstring quotedArgument(const std::wstring& argument);

} // namespace zav::testing
