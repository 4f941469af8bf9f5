#include "header/HeaderStart.h"

#include "header/HeaderRecord.h"

namespace zav {

std::error_code readHeaderStart(platform::FileServices& files, const std::string& path,
                                const platform::FileStatus& status, std::string& bytes)
{
    std::error_code error;
    platform::OpenFile file(files, path, platform::OpenMode::SharedRead, error);
    if (error)
        return error;
    const platform::FileStatus opened = file.status();
    if (opened.Error)
        return opened.Error;
    // Another file put there meanwhile: its bytes are not the ones looked at.
    if (!(opened.Identity == status.Identity))
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    bytes.assign(THeaderRecord::Size, '\0');
    bytes.resize(file.read(bytes.data(), bytes.size(), error));
    return error;
}

} // namespace zav
