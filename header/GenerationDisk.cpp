// The real disk and the foreseen one that a dry run works on.
#include "header/GenerationDisk.h"

#include <map>

#include "base/PathRules.h"

namespace zav {
namespace {

using platform::ExclusiveSize;
using platform::FileServices;
using platform::FileStatus;
using platform::PathKind;

class RealDisk final : public GenerationDisk {
  public:
    explicit RealDisk(FileServices& files) : files_(files) {}

    ExclusiveSize probe(const std::string& path) override { return files_.exclusiveSizeOf(path); }
    FileStatus statusOf(const std::string& path) override { return files_.statusOf(path, platform::Links::DontFollow); }
    std::error_code forEachName(const std::string& folder,
                                const std::function<void(std::string_view)>& each) override
    {
        return files_.forEachName(folder, [&each](std::string_view name, PathKind) { each(name); });
    }

    std::error_code openHeader(const std::string& path, const FileStatus& existing) override
    {
        std::error_code error;
        created_ = existing.Kind != PathKind::File;
        path_ = path;
        header_ = platform::OpenFile(files_, path, created_ ? platform::OpenMode::CreateNew
                                                            : platform::OpenMode::ExistingForWrite, error);
        if (error || created_)
            return error;
        // What was opened must still be the one plain file that was looked at: a link or
        // a second name put there meanwhile would carry the write to another file.
        const FileStatus opened = header_.status();
        if (!opened.Error && (opened.Kind != PathKind::File || opened.LinkCount != 1 ||
                              !(opened.Identity == existing.Identity)))
            error = std::make_error_code(std::errc::resource_unavailable_try_again);
        if (opened.Error || error)
            header_ = {};
        return opened.Error ? opened.Error : error;
    }

    std::error_code rename(const std::string& from, const std::string& to) override
    {
        return files_.renameNoReplace(from, to);
    }

    std::error_code writeHeader(const HeaderBytes& bytes) override
    {
        std::error_code error;
        const std::size_t written = header_.write(bytes.data(), bytes.size(), error);
        if (!error && written != bytes.size())
            error = std::make_error_code(std::errc::no_space_on_device);
        const std::error_code closeError = header_.close();
        if (!error)
            error = closeError;
        // A header this run created and could not fill would only mislead: it goes again.
        if (error && created_)
            files_.remove(path_);
        return error;
    }

    void abandonHeader() override
    {
        header_.close();
        if (created_)
            files_.remove(path_);
    }

  private:
    FileServices& files_;
    platform::OpenFile header_;
    std::string path_;
    bool created_ = false;
};

// Sees the disk through the changes that the run would have made so far, and foresees
// what an open or a create would meet without making either.
class ForeseenDisk final : public GenerationDisk {
  public:
    ForeseenDisk(FileServices& files, PathRules rules) : files_(files), rules_(rules) {}

    ExclusiveSize probe(const std::string& path) override
    {
        const auto changed = changes_.find(path);
        return changed != changes_.end() ? changed->second : files_.exclusiveSizeOf(path);
    }

    FileStatus statusOf(const std::string& path) override
    {
        const auto changed = changes_.find(path);
        return changed != changes_.end() ? changed->second.Status
                                         : files_.statusOf(path, platform::Links::DontFollow);
    }

    std::error_code forEachName(const std::string& folder,
                                const std::function<void(std::string_view)>& each) override
    {
        const std::error_code error = files_.forEachName(folder, [&](std::string_view name, PathKind) {
            if (changes_.find(folder + std::string(name)) == changes_.end())
                each(name);
        });
        for (const auto& [path, change] : changes_)
            if (change.Status.Kind != PathKind::Missing && rules_.directoryPart(path) == folder)
                each(rules_.fileName(path));
        return error;
    }

    std::error_code openHeader(const std::string& path, const FileStatus& existing) override
    {
        path_ = path;
        created_ = existing.Kind != PathKind::File;
        if (created_)
            return files_.checkCreatable(rules_.directoryPart(path), rules_.fileName(path));
        // A header the run would have made itself can be written again.
        return changes_.count(path) != 0 ? std::error_code{} : files_.checkWritable(path);
    }

    std::error_code rename(const std::string& from, const std::string& to) override
    {
        if (statusOf(to).Kind != PathKind::Missing)
            return std::make_error_code(std::errc::file_exists);
        ExclusiveSize moved = probe(from);
        if (moved.Status.Kind == PathKind::Missing)
            return std::make_error_code(std::errc::no_such_file_or_directory);
        changes_[from] = {};
        changes_[to] = moved;
        return {};
    }

    std::error_code writeHeader(const HeaderBytes&) override
    {
        if (created_) {
            ExclusiveSize header;
            header.Status.Kind = PathKind::File;
            header.Status.Size = THeaderRecord::Size;
            header.Status.LinkCount = 1;
            changes_[path_] = header;
        }
        return {};
    }

    void abandonHeader() override {}

  private:
    FileServices& files_;
    PathRules rules_;
    std::map<std::string, ExclusiveSize> changes_;
    std::string path_;
    bool created_ = false;
};

} // namespace

std::unique_ptr<GenerationDisk> generationDiskFor(GenerationMode mode, FileServices& files)
{
    if (mode == GenerationMode::DryRun)
        return std::make_unique<ForeseenDisk>(files, PathRules::host());
    return std::make_unique<RealDisk>(files);
}

} // namespace zav
