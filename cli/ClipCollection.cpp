#include "cli/ClipCollection.h"

#include <algorithm>
#include <filesystem>

#include "header/PathRules.h"
#include "platform/FileServices.h"

namespace fs = std::filesystem;

namespace zav::cli {
namespace {

enum class FileRole { Clip, Header, Other };

FileRole roleOf(const std::string& path, WantedFiles wanted)
{
    const std::string extension = foldAsciiCase(PathRules::host().extension(path));
    if (wanted == WantedFiles::MediaClips) {
        const bool media = extension == ".zav" || extension == ".k3g" || extension == ".3gp" || extension == ".mp4";
        return media ? FileRole::Clip : FileRole::Other;
    }
    if (extension == ".zav")
        return FileRole::Clip;
    return extension == ".zav_hdr" ? FileRole::Header : FileRole::Other;
}

// Names in the order a user expects: A to Z whatever the case, ties broken by the bytes.
// All paths of one folder share their start, so comparing paths compares names.
void sortByName(std::vector<std::string>& paths)
{
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        const std::string foldedA = foldAsciiCase(a);
        const std::string foldedB = foldAsciiCase(b);
        return foldedA != foldedB ? foldedA < foldedB : a < b;
    });
}

class Collector {
  public:
    Collector(WantedFiles wanted, bool recursive) : wanted_(wanted), recursive_(recursive) {}

    void addNamed(const std::string& path)
    {
        const platform::PathKind kind = platform::hostFileServices().kindOf(path);
        if (kind == platform::PathKind::Directory)
            addFolder(path);
        else if (wanted_ == WantedFiles::MediaClips)
            addNamedClip(path);
        else if (kind == platform::PathKind::Missing)
            files_.Errors.push_back({path, "no such file or folder"});
        else
            addVerifiable(path);
    }

    CollectedFiles take() { return std::move(files_); }

  private:
    // A clip that is missing is listed, as in the window, and generation says so. A file
    // that is no clip is refused: a shell pattern such as * must not rename notes.txt
    // or a header to .zav.
    void addNamedClip(const std::string& path)
    {
        if (roleOf(path, wanted_) == FileRole::Clip)
            files_.Clips.push_back(path);
        else
            files_.Errors.push_back({path, "not a clip (.zav, .k3g, .3gp or .mp4)"});
    }

    void addVerifiable(const std::string& path)
    {
        switch (roleOf(path, wanted_)) {
        case FileRole::Clip:
            files_.Clips.push_back(path);
            break;
        case FileRole::Header:
            files_.Headers.push_back(path);
            break;
        case FileRole::Other:
            files_.Errors.push_back({path, "neither a .zav clip nor a .zav_hdr header"});
            break;
        }
    }

    void addFolder(const std::string& folder)
    {
        std::vector<std::string> files;
        std::vector<std::string> subfolders;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code ignored;
            const std::string path = (fs::path(folder) / it->path().filename()).string();
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                subfolders.push_back(path);
            else if (it->is_regular_file(ignored) && roleOf(path, wanted_) != FileRole::Other)
                files.push_back(path);
        }
        if (error) {
            files_.Errors.push_back({folder, "cannot list the folder: " + error.message()});
            return;
        }
        sortByName(files);
        for (const std::string& file : files)
            addVerifiable(file);
        if (!recursive_)
            return;
        sortByName(subfolders);
        for (const std::string& subfolder : subfolders)
            addFolder(subfolder);
    }

    WantedFiles wanted_;
    bool recursive_;
    CollectedFiles files_;
};

} // namespace

CollectedFiles collectFiles(const std::vector<std::string>& paths, WantedFiles wanted, bool recursive)
{
    Collector collector(wanted, recursive);
    for (const std::string& path : paths)
        collector.addNamed(path);
    return collector.take();
}

} // namespace zav::cli
