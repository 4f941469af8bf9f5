/*
 * Hands out paths one at a time, the arguments first and then the entries of a list read in 64 KiB
 * blocks. Until openList() has taken a list, next() yields the arguments alone. A null in_ is how
 * the methods tell each other that the list is over: its end, a read error and an entry that
 * breaks the limits all come to it through closeList().
 */
#include "cli/NamedPaths.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/Device.h"
#include "platform/PathFlavour.h"

namespace zav::cli {
namespace {

constexpr std::size_t ReadSize = 1 << 16;

} // namespace

NamedPaths::~NamedPaths()
{
    closeList();
}

void NamedPaths::closeList()
{
    // Standard input belongs to the caller, so only a stream opened here is closed.
    if (in_ && in_ != standardInput_)
        std::fclose(in_);
    in_ = nullptr;
}

std::string NamedPaths::openList(const PathList& list, std::FILE* standardInput)
{
    list_ = list;
    standardInput_ = standardInput;
    if (list.File.empty())
        return {};
    // The C standard does not oblige fopen to set errno, so it is cleared and EIO fills in.
    errno = 0;
    in_ = list.File == "-" ? standardInput_ : std::fopen(list.File.c_str(), "rb");
    if (!in_)
        return "cannot open the list of paths: " +
               std::error_code(errno != 0 ? errno : EIO, std::generic_category()).message();
    // A terminal is read through standard input; a named device (/dev/zero) is no list.
    if (in_ != standardInput_ && platform::isDevice(in_)) {
        closeList();
        return "not a list of paths but a device (give - to read the paths from standard input)";
    }
    buffer_.resize(ReadSize);
    return {};
}

// Reads the next block of the list; false at its end or on an error.
bool NamedPaths::refill()
{
    at_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    if (end_ > 0)
        return true;
    // fread returns 0 for the end and for an error alike; the stream must be asked before it is
    // closed.
    if (std::ferror(in_))
        listError_ = {errno != 0 ? errno : EIO, std::generic_category()};
    closeList();
    return false;
}

void NamedPaths::giveUp(std::string reason)
{
    listFault_ = std::move(reason);
    closeList();
}

std::optional<std::string> NamedPaths::next()
{
    if (nextArgument_ < arguments_.size())
        return arguments_[nextArgument_++];
    const std::size_t longest = platform::longestPath();
    std::string path;
    while (in_ && (at_ < end_ || refill())) {
        const char* begin = buffer_.data() + at_;
        const char* stop = buffer_.data() + end_;
        const char* separator = std::find(begin, stop, list_.Separator);
        // Tested before the append: with a limit of 4096, 4000 bytes held and 97 more give up
        // here.
        if (path.size() + static_cast<std::size_t>(separator - begin) > longest) {
            giveUp("entry " + std::to_string(entries_ + 1) + " is longer than the longest path (" +
                   std::to_string(longest) + " bytes)");
            return std::nullopt;
        }
        path.append(begin, separator);
        at_ = static_cast<std::size_t>(separator - buffer_.data());
        // The entry runs past this block: "ab" stays in path, and "c" from the next block makes it
        // "abc".
        if (separator == stop)
            continue;
        ++at_;
        ++entries_;
        if (!path.empty()) {
            blanks_ = 0;
            return path;
        }
        // No list of paths has more blank entries in a row than a path has bytes.
        if (++blanks_ > longest) {
            // The current entry is already counted: 4107 ended, 4097 of them blank, names entries
            // 11 to 4107.
            giveUp("entries " + std::to_string(entries_ - blanks_ + 1) + " to " + std::to_string(entries_) +
                   " are all empty: not a list of paths");
            return std::nullopt;
        }
    }
    // A last entry needs no separator after it.
    if (!path.empty())
        return path;
    return std::nullopt;
}

void collectFiles(NamedPaths& paths, ClipCollector& collector)
{
    while (collector.wantsMore())
        if (const std::optional<std::string> path = paths.next())
            collector.addNamed(*path);
        else
            break;
}

} // namespace zav::cli
