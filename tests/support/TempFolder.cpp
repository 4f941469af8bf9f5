#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace zav::testing {

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "zavhdrinfo-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    base_ = pattern;
    root_ = base_ + "/work";
    fs::create_directory(root_);
    fs::create_directory(configHome());
    ::setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::remove_all(base_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    const fs::path target = path(name);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + target.string());
    return target.string();
}

std::string TempFolder::writeSparse(const std::string& name, std::uint64_t size) const
{
    const std::string target = write(name, "");
    fs::resize_file(target, size);
    return target;
}

std::string TempFolder::makeFolder(const std::string& name) const
{
    fs::create_directories(path(name));
    return path(name);
}

std::string TempFolder::read(const std::string& name) const
{
    std::ifstream in(path(name), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempFolder::exists(const std::string& name) const
{
    return fs::exists(fs::symlink_status(path(name)));
}

std::vector<std::string> TempFolder::list(const std::string& subfolder) const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(subfolder.empty() ? root_ : path(subfolder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytesOf(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes)
        text += static_cast<char>(b);
    return text;
}

} // namespace zav::testing
