/*
 * Reads and replaces small files through an OpenFile, whose destructor closes the handle on an
 * early return.
 */
#include "platform/WholeFile.h"

namespace zav::platform {

std::optional<std::string> readWholeFile(FileServices& files, const std::string& path, std::error_code& error)
{
    OpenFile file(files, path, OpenMode::SharedRead, error);
    if (!file.isOpen())
        return std::nullopt;
    std::string contents;
    char chunk[4096];
    for (;;) {
        const std::size_t got = file.read(chunk, sizeof chunk, error);
        contents.append(chunk, got);
        if (error)
            return std::nullopt;
        // A read stops short only at the end of the file, so a file of exactly 4096 bytes takes a
        // second read, of 0 bytes, to finish.
        if (got < sizeof chunk)
            return contents;
    }
}

std::error_code replaceFileAtomically(FileServices& files, const std::string& path, const std::string& contents)
{
    const std::string temporary = path + ".new";
    std::error_code error;
    OpenFile file(files, temporary, OpenMode::Rewrite, error);
    if (!file.isOpen())
        return error;
    error = file.writeAll(contents.data(), contents.size());
    if (!error)
        error = file.flush();
    // Closed before the rename, since close can still report a late write error, and that must
    // keep the old file in place.
    const std::error_code closeError = file.close();
    if (!error)
        error = closeError;
    if (!error)
        error = files.replace(temporary, path);
    if (error)
        files.remove(temporary);
    return error;
}

} // namespace zav::platform
