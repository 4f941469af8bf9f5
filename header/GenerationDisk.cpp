// The real disk and the foreseen one that a dry run works on.
#include "header/GenerationDisk.h"

#include <map>

namespace zav {
namespace {

using platform::PathKind;

class RealDisk final : public GenerationDisk {
  public:
    PathKind kindOf(const std::string& path) const override { return platform::pathKindOf(path); }

    std::error_code rename(const std::string& from, const std::string& to) override
    {
        return platform::renameNoReplace(from, to);
    }

    HeaderWriting writeHeader(const std::string& path, const HeaderBytes& bytes) override
    {
        // Only a plain file is opened as an old header; anything else at the path
        // (a folder, a pipe) makes the creation fail, since that refuses any existing name.
        std::error_code error;
        platform::OpenFile file = kindOf(path) == PathKind::File
                                      ? platform::OpenFile::openExistingForSharedWrite(path, error)
                                      : platform::OpenFile::createNew(path, error);
        if (!file.isOpen())
            return {HeaderOutcome::CannotOpenHeader, error};
        const std::size_t written = file.write(bytes.data(), bytes.size(), error);
        if (!error && written != bytes.size())
            error = std::make_error_code(std::errc::no_space_on_device);
        const std::error_code closeError = file.close();
        if (!error)
            error = closeError;
        return {error ? HeaderOutcome::CannotWriteHeader : HeaderOutcome::Written, error};
    }
};

// Sees the disk through the changes that the run would have made so far.
class ForeseenDisk final : public GenerationDisk {
  public:
    PathKind kindOf(const std::string& path) const override
    {
        const auto changed = changes_.find(path);
        return changed != changes_.end() ? changed->second : platform::pathKindOf(path);
    }

    std::error_code rename(const std::string& from, const std::string& to) override
    {
        if (kindOf(to) != PathKind::Missing)
            return std::make_error_code(std::errc::file_exists);
        const PathKind moved = kindOf(from);
        if (moved == PathKind::Missing)
            return std::make_error_code(std::errc::no_such_file_or_directory);
        changes_[from] = PathKind::Missing;
        changes_[to] = moved;
        return {};
    }

    HeaderWriting writeHeader(const std::string& path, const HeaderBytes&) override
    {
        switch (kindOf(path)) {
        case PathKind::File:
            return {};
        case PathKind::Missing:
            changes_[path] = PathKind::File;
            return {};
        default:
            return {HeaderOutcome::CannotOpenHeader, std::make_error_code(std::errc::file_exists)};
        }
    }

  private:
    std::map<std::string, PathKind> changes_;
};

} // namespace

std::unique_ptr<GenerationDisk> generationDiskFor(GenerationMode mode)
{
    if (mode == GenerationMode::DryRun)
        return std::make_unique<ForeseenDisk>();
    return std::make_unique<RealDisk>();
}

} // namespace zav
