#pragma once
// A clip's line, written and read; for the journal's own files.
#include <string>
#include <string_view>
#include <vector>

#include "journal/JournalFormat.h"

namespace zav::journalLine {

// A clip's line names it in the folder of the last folder line: its listed name, whether
// the run renames it to its ZAV name (its header goes beside that name), and which kind
// of identity recognises it. A run writes one for every clip, in place after the lines
// before it.
void appendClipLine(std::string& lines, const JournalClip& clip);
// A clip line's fields after its name and rename mark: from version 2 on, the kind of
// identity; then the identity, the size and time, and the header.
bool takeClipFields(JournalClip& clip, const std::vector<std::string_view>& f, int version);

} // namespace zav::journalLine
