#pragma once
// The host's file services with one difference: the folder that the walk has just listed
// is not listed again when header generation looks at its names without regard to case;
// generation is given the walk's listing instead, so each folder is read once per run.
#include "medialist/ClipCollection.h"
#include "platform/FileServices.h"

namespace zav::cli {

class ListedFolders final : public platform::FileServices {
  public:
    // The listing stays the caller's and must outlive its use; nullptr forgets it. It
    // answers the first look at its folder only.
    void remember(const FolderFiles* listed) { listed_ = listed; }

    std::error_code forEachName(const std::string& folder, const EachName& each) override;

    platform::FileStatus statusOf(const std::string& path, platform::Links links) override
    {
        return host().statusOf(path, links);
    }
    platform::ExclusiveSize exclusiveSizeOf(const std::string& path) override { return host().exclusiveSizeOf(path); }
    platform::FileHandle open(const std::string& path, platform::OpenMode mode, std::error_code& error) override
    {
        return host().open(path, mode, error);
    }
    platform::FileStatus statusOf(platform::FileHandle file) override { return host().statusOf(file); }
    std::size_t read(platform::FileHandle file, void* buffer, std::size_t count, std::error_code& error) override
    {
        return host().read(file, buffer, count, error);
    }
    std::size_t write(platform::FileHandle file, const void* buffer, std::size_t count, std::error_code& error) override
    {
        return host().write(file, buffer, count, error);
    }
    std::error_code flush(platform::FileHandle file) override { return host().flush(file); }
    std::error_code close(platform::FileHandle file) override { return host().close(file); }
    std::error_code renameNoReplace(const std::string& from, const std::string& to) override
    {
        return host().renameNoReplace(from, to);
    }
    std::error_code replace(const std::string& from, const std::string& to) override
    {
        return host().replace(from, to);
    }
    std::error_code remove(const std::string& path) override { return host().remove(path); }
    std::error_code createDirectories(const std::string& path) override { return host().createDirectories(path); }
    platform::FileHandle lockFolder(const std::string& folder, std::error_code& error) override
    {
        return host().lockFolder(folder, error);
    }
    void unlockFolder(platform::FileHandle lock) override { host().unlockFolder(lock); }
    std::error_code syncFileSystem(platform::FileHandle folder) override { return host().syncFileSystem(folder); }
    bool syncsWholeFileSystem(platform::FileHandle folder) override { return host().syncsWholeFileSystem(folder); }
    SpaceLeft spaceLeftIn(const std::string& folder) override { return host().spaceLeftIn(folder); }
    std::error_code checkCreatable(const std::string& folder, std::string_view name) override
    {
        return host().checkCreatable(folder, name);
    }
    std::error_code checkWritable(const std::string& path) override { return host().checkWritable(path); }
    std::string userConfigDirectory() override { return host().userConfigDirectory(); }
    std::string userStateDirectory() override { return host().userStateDirectory(); }
    std::error_code syncFolder(const std::string& folder) override { return host().syncFolder(folder); }

  private:
    static platform::FileServices& host() { return platform::hostFileServices(); }

    const FolderFiles* listed_ = nullptr;
};

} // namespace zav::cli
