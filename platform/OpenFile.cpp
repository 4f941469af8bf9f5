// The open file's ownership of its handle; what it does with it is the host's.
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

std::error_code OpenFile::close()
{
    if (!isOpen())
        return {};
    const FileHandle handle = handle_;
    handle_ = InvalidHandle;
    return files_->close(handle);
}

} // namespace zav::platform
