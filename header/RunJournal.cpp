// The plan of each clip a run will change, and its recording in the run's journal: a
// folder's clips at a time, each batch made durable before the run acts on it.
#include "header/RunJournal.h"

#include <ctime>

#include "base/FileSizeOf.h"
#include "base/PathRules.h"

namespace zav {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::PathKind;

std::error_code readHeaderStart(FileServices& files, const std::string& path, const FileStatus& status,
                                std::string& bytes)
{
    std::error_code error;
    platform::OpenFile file(files, path, platform::OpenMode::SharedRead, error);
    if (error)
        return error;
    const FileStatus opened = file.status();
    if (opened.Error)
        return opened.Error;
    // Another file put there meanwhile: its bytes are not the ones looked at.
    if (!(opened.Identity == status.Identity))
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    bytes.assign(THeaderRecord::Size, '\0');
    bytes.resize(file.read(bytes.data(), bytes.size(), error));
    return error;
}

RunJournal::RunJournal(FileServices& files) : files_(files) {}

std::error_code RunJournal::start(const std::string& source)
{
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    NewJournal made;
    if (const std::error_code error = createJournal(files_, now, made))
        return error;
    id_ = made.Id;
    file_ = std::move(made.File);
    writer_.start(id_, now, source);
    // The new file's name is durable only with its folder; its first lines become durable
    // with the first clips'.
    std::error_code error = write();
    if (!error)
        error = files_.syncFolder(journalFolder(files_));
    if (error) {
        file_.close();
        removeJournal(files_, id_);
    }
    return error;
}

std::error_code RunJournal::record(const std::vector<std::string>& clipPaths, const Refused& refused)
{
    return record(
        [&clipPaths](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
            for (const std::string& path : clipPaths)
                each(path, {});
        },
        {}, refused);
}

// The clips go out a piece at a time, so that a folder of many clips costs little memory;
// the batch is closed and made durable once, at the end.
std::error_code RunJournal::record(const EachClip& clipPaths, const HeaderMayExist& headerMayExist,
                                   const Refused& refused)
{
    constexpr std::size_t piece = 1 << 20;
    std::error_code error;
    bool any = false;
    clipPaths([&](const std::string& path, const platform::FileIdentity& listed) {
        if (error)
            return;
        std::error_code unseen;
        bool header = false;
        std::optional<JournalClip> clip = planOf(path, listed, headerMayExist, unseen, header);
        if (unseen && refused)
            refused(path, unseen, header);
        if (!clip)
            return;
        writer_.clip(wholeFolder_, *clip);
        any = true;
        if (writer_.lines().size() >= piece)
            error = write();
    });
    if (!error && any) {
        writer_.closeBatch();
        error = write();
    }
    if (!error && any)
        error = file_.flush();
    // The run stops: its journal ends with the last batch made durable, or, where part of
    // this one reached the file, inside it, which no later line may seem to close.
    if (error) {
        writer_.dropBatch();
        stopped_ = true;
    }
    recordedAClip_ = recordedAClip_ || (any && !error);
    return error;
}

// The journal names files by whole paths, so that undo finds them from any folder.
const std::string& RunJournal::wholeFolderOf(const std::string& path, std::error_code& error)
{
    const std::string_view folder = std::string_view(path).substr(0, PathRules::host().fileNameStart(path));
    if (folder == folder_ && !wholeFolder_.empty())
        return wholeFolder_;
    const std::string here = folder.empty() ? std::string(".") : std::string(folder);
    identitiesLast_ = files_.identitiesLast(here);
    folderIdentity_ = {};
    if (identitiesLast_) {
        const FileStatus status = files_.statusOf(here, Links::Follow);
        if ((error = status.Error))
            return wholeFolder_;
        folderIdentity_ = status.Identity;
    }
    folder_ = folder;
    wholeFolder_ = PathRules::host().withSeparator(platform::wholePathOf(folder_));
    return wholeFolder_;
}

void RunJournal::finish()
{
    if (!file_.isOpen())
        return;
    if (recordedAClip_ && !stopped_) {
        // Without its end line the run reads as stopped, which it then truly was.
        writer_.end();
        write();
    }
    file_.close();
    if (!recordedAClip_)
        removeJournal(files_, id_);
    dropOldRuns(files_, id_);
}

// What the run will find: the clip under its listed name, or under its ZAV name when an
// earlier run renamed it; the header beside the ZAV name, new or to be written over.
std::optional<JournalClip> RunJournal::planOf(const std::string& clipPath, const platform::FileIdentity& listed,
                                              const HeaderMayExist& headerMayExist, std::error_code& error,
                                              bool& header)
{
    const PathRules rules = PathRules::host();
    JournalClip clip;
    clip.ListedPath = clipPath;
    const bool needsRename = rules.needsZavName(clipPath);
    clip.ZavPath = needsRename ? rules.zavNameOf(clipPath) : clipPath;
    clip.HeaderPath = rules.headerPathOf(clip.ZavPath);
    const bool headerIsNew = headerMayExist && !headerMayExist(clip.HeaderPath);
    wholeFolderOf(clipPath, error);
    if (error)
        return std::nullopt;
    clip.IdentityLasts = identitiesLast_;
    clip.FolderIdentity = folderIdentity_;
    // A clip the listing names, whose header will be new: where identities last, its
    // identity is enough for undo, which measures the clip through the header the run
    // writes. Elsewhere the clip is recognised by its size and time.
    if (identitiesLast_ && listed.Node != 0 && headerIsNew) {
        clip.ClipIdentity = listed;
        clip.Measured = false;
        return clip;
    }
    FileStatus status = files_.statusOf(clipPath, Links::DontFollow);
    if (status.Kind == PathKind::Missing && !status.Error && needsRename) {
        clip.ListedPath = clip.ZavPath;
        status = files_.statusOf(clip.ZavPath, Links::DontFollow);
    }
    // The clip's name may be a link: the link is renamed, the file it leads to is measured.
    const FileStatus measured = status.Kind == PathKind::Link ? files_.statusOf(clipPath, Links::Follow) : status;
    // What cannot be looked at cannot be written down, so the run must leave it.
    if ((error = status.Error ? status.Error : measured.Error))
        return std::nullopt;
    if (measured.Kind != PathKind::File || static_cast<std::int64_t>(measured.Size) >= FirstUnrecordableClipSize)
        return std::nullopt;
    clip.ClipIdentity = status.Identity;
    clip.ClipSize = measured.Size;
    clip.ClipModified = status.ModifiedTime;

    if (headerIsNew)
        return clip;
    header = true;
    const FileStatus old = files_.statusOf(clip.HeaderPath, Links::DontFollow);
    if ((error = old.Error))
        return std::nullopt;
    if (old.Kind == PathKind::Missing)
        return clip;
    // Anything but one plain file of one name keeps its header unwritten and the clip its name.
    if (old.Kind != PathKind::File || old.LinkCount != 1)
        return std::nullopt;
    std::string oldBytes;
    if ((error = readHeaderStart(files_, clip.HeaderPath, old, oldBytes)))
        return std::nullopt;
    clip.HeaderExisted = true;
    clip.OldHeaderIdentity = old.Identity;
    clip.OldHeaderSize = old.Size;
    clip.OldHeader = std::move(oldBytes);
    return clip;
}

std::error_code RunJournal::write()
{
    const std::error_code error = writeJournalLines(file_, writer_.lines());
    writer_.lines().clear();
    return error;
}

} // namespace zav
