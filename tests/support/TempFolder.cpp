/*
 * Gives a test a folder tree of its own and reads and writes files there by short names. The
 * constructor makes a unique base folder with work, config and state side by side in it, and
 * points the user's settings and state at the last two. The file helpers turn each name into a
 * path under work through one shared function, then convert it from UTF-8 before the standard
 * library sees it. The destructor removes the whole base, so settings and state go with the work
 * files.
 */
#include "support/TempFolder.h"

#include "support/HostTesting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zav::testing {
namespace {

// Our paths are UTF-8 on every host; a char8_t path says so to the standard library,
// which otherwise reads narrow names in the host's code page on Windows.
fs::path fsPath(const std::string& path)
{
    return fs::path(std::u8string(path.begin(), path.end()));
}

std::string utf8Of(const fs::path& path)
{
    // u8string gives char8_t text, which does not convert to std::string by itself, so the bytes
    // are copied over unchanged.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

TempFolder::TempFolder()
{
    base_ = host::makeUniqueTemporaryFolder();
    root_ = base_ + host::directorySeparator() + "work";
    // create_directory makes one level only, so the base has to exist first.
    fs::create_directory(fsPath(root_));
    fs::create_directory(fsPath(configHome()));
    host::pointUserSettingsAt(configHome());
    fs::create_directory(fsPath(stateHome()));
    host::pointUserStateAt(stateHome());
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not throw for a failed removal, which matters in a
    // destructor. A folder that cannot be removed is left behind without failing the test.
    std::error_code ignored;
    fs::remove_all(fsPath(base_), ignored);
}

std::string TempFolder::path(const std::string& name) const
{
    std::string path = root_ + host::directorySeparator() + name;
    // Starts after the root, so only the part from the name changes: on Windows "a/b.avi" ends as
    // "work\a\b.avi".
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(root_.size()), path.end(), '/', host::directorySeparator());
    return path;
}

std::string TempFolder::configHome() const
{
    return base_ + host::directorySeparator() + "config";
}

std::string TempFolder::stateHome() const
{
    return base_ + host::directorySeparator() + "state";
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    const fs::path target = fsPath(path(name));
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that could not be opened is in a failed state too, so this check also covers the
    // open.
    if (!out)
        throw std::runtime_error("cannot write " + path(name));
    return utf8Of(target);
}

std::string TempFolder::writeSparse(const std::string& name, std::uint64_t size) const
{
    // The file must exist, empty and closed, before the host sets its size.
    const std::string target = write(name, "");
    host::makeSparse(target, size);
    return target;
}

std::string TempFolder::makeFolder(const std::string& name) const
{
    fs::create_directories(fsPath(path(name)));
    return path(name);
}

std::string TempFolder::read(const std::string& name) const
{
    std::ifstream in(fsPath(path(name)), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempFolder::exists(const std::string& name) const
{
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(fsPath(path(name))));
}

std::vector<std::string> TempFolder::list(const std::string& subfolder) const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fsPath(subfolder.empty() ? root_ : path(subfolder))))
        names.push_back(utf8Of(entry.path().filename()));
    // A directory iterator promises no order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytesOf(std::initializer_list<int> bytes)
{
    std::string text;
    // Appending one char at a time keeps zero bytes: {82, 0, 255} gives a string of three bytes.
    for (int b : bytes)
        text += static_cast<char>(b);
    return text;
}

} // namespace zav::testing
