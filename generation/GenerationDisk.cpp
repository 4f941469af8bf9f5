// The real disk and the foreseen one that a dry run works on.
#include "generation/GenerationDisk.h"

#include <map>
#include <unordered_map>

#include "base/PathRules.h"
#include "generation/ChangedPaths.h"
#include "folders/FolderTurn.h"
#include "generation/Reservations.h"

namespace zav {
namespace {

using platform::ExclusiveSize;
using platform::FileServices;
using platform::FileStatus;
using platform::PathKind;

class RealDisk final : public GenerationDisk {
  public:
    explicit RealDisk(FileServices& files) : files_(files), turn_(files) {}

    bool enterFolder(std::string_view folder) override { return turn_.take(folder, wait_); }
    bool enterFolderAlso(std::string_view folder) override { return turn_.takeAlso(folder); }
    void leaveOtherFolders() override { turn_.keepOnlyCurrent(); }
    bool othersWait() override { return turn_.othersWait(); }
    std::map<std::string, std::error_code> sync() override { return turn_.settle(); }

    ExclusiveSize probe(const std::string& path) override { return files_.exclusiveSizeOf(path); }
    FileStatus statusOf(const std::string& path) override { return files_.statusOf(path, platform::Links::DontFollow); }
    std::error_code forEachName(const std::string& folder, const std::function<void(std::string_view)>& each) override
    {
        return listNames(files_, folder, each);
    }

    std::error_code openHeader(const std::string& path, const FileStatus& existing) override
    {
        std::error_code error;
        created_ = existing.Kind != PathKind::File;
        path_ = path;
        header_ = platform::OpenFile(
            files_, path, created_ ? platform::OpenMode::CreateNew : platform::OpenMode::ExistingForWrite, error);
        if (error || created_)
            return error;
        // What was opened must still be the one plain file that was looked at: a link or
        // a second name put there meanwhile would carry the write to another file.
        const FileStatus opened = header_.status();
        if (!opened.Error &&
            (opened.Kind != PathKind::File || opened.LinkCount != 1 || !(opened.Identity == existing.Identity)))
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
        std::size_t written = 0;
        std::error_code error = header_.writeAll(bytes.data(), bytes.size(), written);
        if (!error)
            error = turn_.flushesEach() ? header_.flush() : std::error_code{};
        // A header this run created and could not fill would only mislead: it goes again.
        if (error && created_) {
            removeCreated(written);
            return error;
        }
        const std::error_code closeError = header_.close();
        if (!error && closeError && created_)
            removeIfNamed(bytes.size());
        return error ? error : closeError;
    }

    void abandonHeader() override
    {
        if (created_)
            removeCreated(0);
        else
            header_.close();
    }

    void removeReservation(const std::string& path) override
    {
        // Only while it still is one: what was looked at may have changed since.
        if (couldBeAReservation(files_.statusOf(path, platform::Links::DontFollow)))
            files_.remove(path);
    }

  private:
    // The header file this run created is removed only while it provably is still that
    // file, holding no more than the `ours` bytes this run put in it: another program
    // that opened and wrote it meanwhile keeps its work.
    void removeCreated(std::uint64_t ours)
    {
        const FileStatus opened = header_.status();
        header_.close();
        const FileStatus named = files_.statusOf(path_, platform::Links::DontFollow);
        if (!opened.Error && !named.Error && named.Kind == PathKind::File && named.Identity == opened.Identity &&
            named.Size == ours)
            files_.remove(path_);
    }

    // The same once the file is closed, when the name is all there is to look at.
    void removeIfNamed(std::uint64_t ours)
    {
        const FileStatus named = files_.statusOf(path_, platform::Links::DontFollow);
        if (!named.Error && named.Kind == PathKind::File && named.LinkCount == 1 && named.Size == ours)
            files_.remove(path_);
    }

    FileServices& files_;
    platform::OpenFile header_;
    std::string path_;
    bool created_ = false;
    FolderTurn turn_;
};

// Sees the disk through the changes that the run would have made so far, and foresees
// what an open or a create would meet without making either.
class ForeseenDisk final : public GenerationDisk {
  public:
    ForeseenDisk(FileServices& files, PathRules rules) : files_(files), rules_(rules) {}

    // Nothing is changed, so there is nothing to guard or to sync.
    bool enterFolder(std::string_view) override { return true; }
    bool othersWait() override { return false; }
    std::map<std::string, std::error_code> sync() override { return {}; }

    ExclusiveSize probe(const std::string& path) override
    {
        const auto changed = changes_.find(path);
        return changed != changes_.end() ? changed->second : files_.exclusiveSizeOf(path);
    }

    FileStatus statusOf(const std::string& path) override
    {
        const auto changed = changes_.find(path);
        return changed != changes_.end() ? changed->second.Status : files_.statusOf(path, platform::Links::DontFollow);
    }

    std::error_code forEachName(const std::string& folder, const std::function<void(std::string_view)>& each) override
    {
        const std::error_code error = listNames(files_, folder, [&](std::string_view name) {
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
        // An empty file has no room of its own yet; a header needs some.
        needsRoom_ = created_ || existing.Size == 0;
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

    std::error_code writeHeader(const HeaderBytes& bytes) override
    {
        if (needsRoom_)
            if (const std::error_code error = takeRoom(bytes.size()))
                return error;
        if (created_)
            changes_[path_] = foreseenHeader();
        return {};
    }

    void abandonHeader() override {}
    void removeReservation(const std::string& path) override { changes_[path] = {}; }
    bool foresees(const std::string& path) const override { return !changes_.empty() && changes_.count(path) != 0; }

  private:
    // Counts the room the new headers take, whole blocks each, against what the file
    // system had free when the run first looked: a full disk fails them as it would.
    std::error_code takeRoom(std::uint64_t size)
    {
        const std::string folder = rules_.directoryPart(path_);
        auto known = deviceOf_.find(folder);
        if (known == deviceOf_.end())
            known = deviceOf_.emplace(folder, files_.folderStatus(folder).Identity.Device).first;
        auto room = roomOn_.find(known->second);
        if (room == roomOn_.end())
            room = roomOn_.emplace(known->second, files_.spaceLeftIn(folder)).first;
        FileServices::SpaceLeft& left = room->second;
        if (left.Error || left.UnitSize == 0)
            return {}; // nothing known, nothing foreseen
        const std::uint64_t needed = (size + left.UnitSize - 1) / left.UnitSize * left.UnitSize;
        if (left.Bytes < needed)
            return std::make_error_code(std::errc::no_space_on_device);
        left.Bytes -= needed;
        return {};
    }

    FileServices& files_;
    PathRules rules_;
    std::unordered_map<std::string, ExclusiveSize> changes_;
    std::map<std::string, std::uint64_t> deviceOf_;
    std::map<std::uint64_t, FileServices::SpaceLeft> roomOn_;
    std::string path_;
    bool created_ = false;
    bool needsRoom_ = false;
};

// The disk as a real run's plans expect it: the files as they are, with the changes of the
// plans in hand. Their paths are the plans' own, which stay put until the run forgets them:
// nothing is copied for a clip.
class ExpectedDisk final : public GenerationDisk {
  public:
    ExpectedDisk(FileServices& files, PathRules rules) : files_(files), rules_(rules) {}

    void foresee(const std::string& path, const ExclusiveSize& standing) override { changes_[path] = standing; }
    bool foresees(const std::string& path) const override { return changes_.find(path) != nullptr; }
    // The changes of a batch of plans are forgotten whole, their room kept for the next.
    void forget() override { changes_.clear(); }

    ExclusiveSize probe(const std::string& path) override
    {
        const ExclusiveSize* changed = changes_.find(path);
        return changed ? *changed : files_.exclusiveSizeOf(path);
    }

    FileStatus statusOf(const std::string& path) override
    {
        const ExclusiveSize* changed = changes_.find(path);
        return changed ? changed->Status : files_.statusOf(path, platform::Links::DontFollow);
    }

    std::error_code forEachName(const std::string& folder, const std::function<void(std::string_view)>& each) override
    {
        std::string path;
        const std::error_code error = listNames(files_, folder, [&](std::string_view name) {
            if (changes_.empty() || !changes_.find(path.assign(folder).append(name)))
                each(name);
        });
        for (const auto& [changed, change] : changes_)
            if (change.Status.Kind != PathKind::Missing && rules_.directoryPart(changed) == folder)
                each(rules_.fileName(changed));
        return error;
    }

    // Plans only look: nothing is taken, opened or changed through this disk.
    bool enterFolder(std::string_view) override { return true; }
    bool othersWait() override { return false; }
    std::map<std::string, std::error_code> sync() override { return {}; }
    std::error_code openHeader(const std::string&, const FileStatus&) override { return {}; }
    std::error_code rename(const std::string&, const std::string&) override { return {}; }
    std::error_code writeHeader(const HeaderBytes&) override { return {}; }
    void abandonHeader() override {}
    void removeReservation(const std::string&) override {}

  private:
    FileServices& files_;
    PathRules rules_;
    ChangedPaths changes_;
};

} // namespace

std::error_code GenerationDisk::listNames(FileServices& files, const std::string& folder,
                                          const std::function<void(std::string_view name)>& each)
{
    if (givenListing_ && folder == givenFolder_) {
        const FolderListing listing = std::move(givenListing_);
        givenListing_ = {};
        listing(each);
        return {};
    }
    return files.forEachName(folder, [&each](std::string_view name, PathKind) { each(name); });
}

std::unique_ptr<GenerationDisk> generationDiskFor(GenerationMode mode, FileServices& files)
{
    if (mode == GenerationMode::DryRun)
        return std::make_unique<ForeseenDisk>(files, PathRules::host());
    return std::make_unique<RealDisk>(files);
}

ExclusiveSize foreseenHeader()
{
    ExclusiveSize header;
    header.Status.Kind = PathKind::File;
    header.Status.Size = THeaderRecord::Size;
    header.Status.LinkCount = 1;
    return header;
}

std::unique_ptr<GenerationDisk> expectedChangesOver(FileServices& files)
{
    return std::make_unique<ExpectedDisk>(files, PathRules::host());
}

} // namespace zav
