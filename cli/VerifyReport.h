#pragma once
// How verification's findings read on the command line, as text and as JSON.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/Console.h"
#include "header/VerifyClip.h"

namespace zav::cli {

// One line per problem of the clip; none when it matches.
std::vector<std::string> problemLines(const ClipVerification& check, const Console& console);
std::string orphanLine(const std::string& headerPath);
std::string unmadeLine(const std::string& clipPath);
// "12 clips checked, 2 problems found"; a run that met nothing to check says so.
std::string summaryLine(std::size_t clips, std::size_t problems);

nlohmann::ordered_json jsonOf(const ClipVerification& check, const Console& console);
nlohmann::ordered_json orphanJson(const std::string& headerPath);
nlohmann::ordered_json unmadeJson(const std::string& clipPath);

} // namespace zav::cli
