#pragma once
// A journal's file read a line at a time, for the store's own files.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "journal/JournalReader.h"
#include "platform/FileServices.h"

namespace zav::journalFiles {

// The summary reads a journal of any size: it holds no clip.
inline constexpr std::uint64_t anySize = std::numeric_limits<std::uint64_t>::max();

// The journal's file opened for reading, once it is seen to be a plain file of its own:
// never a link, nor a pipe or a device that could hang the read.
std::error_code openToRead(platform::FileServices& files, const std::string& path, platform::OpenFile& file,
                           platform::FileStatus& status);

struct LinesRead {
    std::error_code Error;
    bool CutShort = false; // bytes follow the last line end
};

// Hands out every line of the file from `from` on in turn, with where it begins, holding
// no more than one line (a line too long is handed out in part, longer than any sound
// one), until `each` says it has had enough.
using EachLine = std::function<bool(std::string_view line, std::uint64_t at)>;
LinesRead forEachLine(platform::OpenFile& file, const EachLine& each, std::uint64_t from = 0);

// Reads the journal of `id` into `reader`; an error when it cannot be read.
LinesRead readInto(platform::FileServices& files, const std::string& id, JournalReader& reader, std::uint64_t largest);

} // namespace zav::journalFiles
