#pragma once
// A clip's title: its base name as code page 949 bytes, as much of it as a header stores.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/PathRules.h"
#include "header/HeaderRecord.h"

namespace zav {

std::string titleBytesOf(const PathRules& rules, std::string_view clipPath);

// The header a clip takes: its size, as the header's 32 bits record it, and its title. A
// run writes it, the journal foresees it, and verify expects it.
HeaderBytes clipHeaderOf(const PathRules& rules, std::int64_t clipSize, std::string_view clipPath);

// A title as a header keeps it and as a player shows it. A header keeps 30 bytes: a
// longer name is cut there, even inside a double-byte character, whose lone first byte
// a player leaves out.
struct ClipTitle {
    std::string Bytes; // as titleBytesOf gives them, the header's own
    bool Cut = false;  // the base name is longer than a header keeps
    std::string Shown; // host text, without the lone first byte of a character cut in two
};

// Only a base name of more than 30 bytes can be cut: others need no look.
bool titleMayBeCut(const PathRules& rules, std::string_view clipPath);
ClipTitle clipTitleOf(const PathRules& rules, std::string_view clipPath);

} // namespace zav
