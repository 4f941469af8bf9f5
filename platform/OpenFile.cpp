// The open file's ownership of its handle, and what a write must do to be whole; the
// rest of what it does with its handle is the host's.
#include "platform/FileServices.h"

namespace zav::platform {

OpenFile::OpenFile(OpenFile&& other) noexcept : files_(other.files_), handle_(other.handle_)
{
    other.handle_ = InvalidHandle;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept
{
    if (this != &other) {
        close();
        files_ = other.files_;
        handle_ = other.handle_;
        other.handle_ = InvalidHandle;
    }
    return *this;
}

std::error_code OpenFile::writeAll(const void* buffer, std::size_t count, std::size_t& written)
{
    std::error_code error;
    written = write(buffer, count, error);
    if (!error && written != count)
        error = std::make_error_code(std::errc::no_space_on_device);
    return error;
}

std::error_code OpenFile::close()
{
    if (!isOpen())
        return {};
    const FileHandle handle = handle_;
    handle_ = InvalidHandle;
    return files_->close(handle);
}

} // namespace zav::platform
