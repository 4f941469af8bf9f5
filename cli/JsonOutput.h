#pragma once
// The one JSON document a command writes with --json.
#include <ostream>

#include <nlohmann/json.hpp>

namespace zav::cli {

// File names on the host need not be UTF-8; such bytes are written as U+FFFD rather
// than making the document invalid.
void printJson(std::ostream& out, const nlohmann::ordered_json& document);

} // namespace zav::cli
