// A folder held open through the services that opened it, listed through them and given
// back to them.
#include "platform/FileServices.h"
#include "platform/PathFlavour.h"

namespace zav::platform {
namespace {

// The subfolder's path: the parent's, a separator where it has none at its end, and the name.
std::string subfolderPath(const std::string& parent, std::string_view name)
{
    const bool windows = hostPathFlavour() == PathFlavour::Windows;
    if (parent.empty() || parent.back() == '/' || (windows && parent.back() == '\\'))
        return parent + std::string(name);
    return parent + (windows ? '\\' : '/') + std::string(name);
}

} // namespace

OpenFolder::OpenFolder(FileServices& files, const std::string& path, std::error_code& error)
    : files_(&files), path_(path), handle_(files.openFolder(path, error))
{
}

OpenFolder::OpenFolder(const OpenFolder& parent, std::string_view name, std::error_code& error)
    : files_(parent.files_), path_(subfolderPath(parent.path_, name)),
      handle_(files_->openFolderIn(parent.handle_, path_, name, error))
{
}

OpenFolder::~OpenFolder()
{
    if (handle_ != InvalidHandle)
        files_->closeFolder(handle_);
}

std::error_code OpenFolder::forEachEntry(const FileServices::EachEntry& each) const
{
    return files_->forEachEntry(handle_, path_, each);
}

} // namespace zav::platform
