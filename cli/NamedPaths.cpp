#include "cli/NamedPaths.h"

#include <algorithm>
#include <cerrno>

namespace zav::cli {
namespace {

constexpr std::size_t ReadSize = 1 << 16;

} // namespace

NamedPaths::~NamedPaths()
{
    if (in_ && in_ != stdin)
        std::fclose(in_);
}

std::error_code NamedPaths::openList(const PathList& list)
{
    list_ = list;
    if (list.File.empty())
        return {};
    errno = 0;
    in_ = list.File == "-" ? stdin : std::fopen(list.File.c_str(), "rb");
    if (!in_)
        return {errno != 0 ? errno : EIO, std::generic_category()};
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
    if (std::ferror(in_))
        listError_ = {errno != 0 ? errno : EIO, std::generic_category()};
    if (in_ != stdin)
        std::fclose(in_);
    in_ = nullptr;
    return false;
}

std::optional<std::string> NamedPaths::next()
{
    if (nextArgument_ < arguments_.size())
        return arguments_[nextArgument_++];
    std::string path;
    while (in_ && (at_ < end_ || refill())) {
        const char* begin = buffer_.data() + at_;
        const char* stop = buffer_.data() + end_;
        const char* separator = std::find(begin, stop, list_.Separator);
        path.append(begin, separator);
        at_ = static_cast<std::size_t>(separator - buffer_.data());
        if (separator == stop)
            continue;
        ++at_;
        if (!path.empty())
            return path;
    }
    if (!path.empty())
        return path;
    return std::nullopt;
}

} // namespace zav::cli
