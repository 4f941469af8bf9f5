#pragma once
// The system's reason for the call that just failed, as the file services report it.
#include <cerrno>
#include <system_error>

namespace zav::platform {

inline std::error_code lastError()
{
    return {errno, std::system_category()};
}

} // namespace zav::platform
