// A path made whole from the current folder, as the system itself would take it.
#include "platform/posix/PosixFileServices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace zav::platform {
namespace {

// The path without "." parts and doubled separators; a ".." is left to realpath, since it
// climbs out of the folder a link led to, not the link's own folder.
std::string withoutDotParts(const std::string& path)
{
    std::string clean;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = std::string_view(path).substr(at, end - at);
        if (!part.empty() && part != ".")
            clean.append("/").append(part);
        at = end + 1;
    }
    if (clean.empty() || path.back() == '/')
        clean += '/';
    return clean;
}

bool climbs(const std::string& path)
{
    return path == ".." || path.starts_with("../") || path.find("/../") != std::string::npos || path.ends_with("/..");
}

} // namespace

std::string PosixFileServices::wholePathOf(const std::string& path)
{
    std::string whole = path;
    if (path.empty() || path.front() != '/') {
        std::string current(PATH_MAX, '\0');
        while (!::getcwd(current.data(), current.size())) {
            if (errno != ERANGE)
                return path;
            current.resize(current.size() * 2);
        }
        current.resize(std::char_traits<char>::length(current.c_str()));
        whole = current + "/" + path;
    }
    if (climbs(whole)) {
        if (char* resolved = ::realpath(whole.c_str(), nullptr)) {
            const bool folder = whole.back() == '/';
            whole = resolved;
            std::free(resolved);
            if (folder && whole.back() != '/')
                whole += '/';
        }
    }
    return withoutDotParts(whole);
}

} // namespace zav::platform
