// Writing down each clip a run plans to change: a batch at a time, each made durable
// before the run acts on it.
#include "runs/RunJournal.h"

#include <algorithm>
#include <ctime>

#include "base/PathRules.h"
#include "platform/PathFlavour.h"

namespace zav {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::PathKind;

namespace {

// Whether the files of `folder` are known by identities that endure (a file keeps its
// numbers across mounts): its file system says they do, and the folder's own identity is
// one (a volume or file number of 0 is none; Wine, for one, gives a volume number of 0
// and a real one later). Elsewhere a clip is known by its size and time.
// `folderIdentity` is then the folder's; `error` says why the folder could not be looked at.
// `fileSystemSaysSo` skips asking the file system where that was asked already.
bool identitiesEndureIn(FileServices& files, const std::string& folder, platform::FileIdentity& folderIdentity,
                        std::error_code& error, bool fileSystemSaysSo)
{
    if (!fileSystemSaysSo && !files.identitiesEndure(folder))
        return false;
    const FileStatus status = files.folderStatus(folder);
    if ((error = status.Error) || status.Identity.Device == 0 || status.Identity.Node == 0)
        return false;
    folderIdentity = status.Identity;
    return true;
}

} // namespace

bool refuseWhereUndoCannotReach(ClipPlan& plan, std::size_t wholeFolder)
{
    const HeaderResult& result = plan.Result;
    const std::string& listed = plan.Renaming ? result.ClipPath : result.ZavPath;
    const std::size_t longestName =
        std::max(result.HeaderPath.size(), listed.size()) - PathRules::host().fileNameStart(result.ZavPath);
    if (wholeFolder + longestName <= platform::longestPath())
        return false;
    plan.refuse(HeaderOutcome::FolderTooDeep, std::make_error_code(std::errc::filename_too_long));
    return true;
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
    going_ = std::move(made.Going);
    writer_.start(id_, now, source);
    // The new file's name is durable only with its folder; its first lines become durable
    // with the first clips'.
    std::error_code error = write();
    if (!error)
        error = files_.syncFolder(journalFolder(files_));
    if (error) {
        file_.close();
        removeJournal(files_, id_);
        endGoing(files_, id_, going_);
    }
    return error;
}

// The lines go out a piece at a time, so that many clips cost little memory; a batch is
// closed and made durable once, at its commit.
std::error_code RunJournal::add(ClipPlan& plan)
{
    constexpr std::size_t piece = 1 << 20;
    if (!plan.changesTheClip() || !clipOf(plan, clip_))
        return {};
    writeLeft();
    writer_.clip(facts_.WholePath, clip_);
    added_ = true;
    std::error_code error;
    if (writer_.lines().size() >= piece)
        error = write();
    if (error)
        stop();
    return error;
}

void RunJournal::left(std::size_t clip)
{
    if (leftPending_ != 0 && clip != leftFirst_ + leftPending_)
        writeLeft();
    if (leftPending_ == 0)
        leftFirst_ = clip;
    ++leftPending_;
    ++leftCount_;
}

// Left clips go out between batches, as one line for each run of them.
void RunJournal::writeLeft()
{
    if (leftPending_ == 0)
        return;
    writer_.left(leftFirst_, leftPending_);
    leftPending_ = 0;
}

std::error_code RunJournal::commit()
{
    if (stopped_ || (!added_ && leftPending_ == 0))
        return {};
    writeLeft();
    const std::size_t batch = writer_.clipsWritten();
    writer_.closeBatch();
    std::error_code error = write();
    if (!error)
        error = file_.flush();
    if (error)
        stop();
    else
        recorded_ = batch;
    added_ = false;
    return error;
}

// The run stops: its journal ends with the last batch made durable, or, where part of this
// one reached the file, inside it, which no later line may seem to close.
void RunJournal::stop()
{
    writer_.dropBatch();
    stopped_ = true;
}

const RunJournal::FolderFacts& RunJournal::factsOf(std::string_view folder, bool listedWithIdentities)
{
    if (folder == facts_.Folder && !facts_.Error && !facts_.WholePath.empty())
        return facts_;
    facts_ = {};
    facts_.Folder = folder;
    facts_.IdentitiesEndure =
        identitiesEndureIn(files_, facts_.Folder, facts_.Identity, facts_.Error, listedWithIdentities);
    facts_.WholePath = PathRules::host().withSeparator(files_.wholePathOf(facts_.Folder));
    return facts_;
}

void RunJournal::finish()
{
    if (!file_.isOpen())
        return;
    const bool changedAClip = recorded_ > leftCount_;
    if (changedAClip && !stopped_) {
        // Without its end line the run reads as stopped, which it then truly was.
        writeLeft();
        writer_.end();
        write();
    }
    file_.close();
    if (!changedAClip)
        removeJournal(files_, id_);
    endGoing(files_, id_, going_);
    dropOldRuns(files_, id_);
}

bool RunJournal::clipOf(ClipPlan& plan, JournalClip& clip)
{
    const HeaderResult& result = plan.Result;
    // Only the paths are copied in: they keep their room from clip to clip.
    std::string listedPath = std::move(clip.ListedPath);
    std::string zavPath = std::move(clip.ZavPath);
    std::string headerPath = std::move(clip.HeaderPath);
    clip = JournalClip{};
    clip.ListedPath = std::move(listedPath.assign(plan.Renaming ? result.ClipPath : result.ZavPath));
    clip.ZavPath = std::move(zavPath.assign(result.ZavPath));
    clip.HeaderPath = std::move(headerPath.assign(result.HeaderPath));
    const FolderFacts& folder =
        factsOf(std::string_view(result.ZavPath).substr(0, PathRules::host().fileNameStart(result.ZavPath)));
    if (folder.Error) {
        plan.refuse(HeaderOutcome::ClipUnmeasurable, folder.Error);
        return false;
    }
    if (refuseWhereUndoCannotReach(plan, folder.WholePath.size()))
        return false;
    clip.IdentityEndures = folder.IdentitiesEndure;
    clip.FolderIdentity = folder.Identity;
    return clipItself(plan, clip) && oldHeader(plan, clip);
}

// The plan holds the clip as measured; its own identity comes from the listing when that
// gave the very file measured, and is looked at otherwise (a link has its own). A listed
// clip whose header will be new needs no more where identities endure: undo measures it
// through the header the run writes.
bool RunJournal::clipItself(ClipPlan& plan, JournalClip& clip)
{
    clip.ClipIdentity = plan.Clip.Identity;
    clip.ClipSize = plan.Clip.Size;
    clip.ClipModified = plan.Clip.ModifiedTime;
    if (plan.Listed.Node != 0 && plan.Listed == plan.Clip.Identity) {
        clip.Measured = !(facts_.IdentitiesEndure && plan.Header.Kind == PathKind::Missing);
        return true;
    }
    // Found where an earlier plan moves it, the clip is measured when the run acts on it:
    // where identities endure, which file it is says enough.
    if (plan.ClipForeseen) {
        clip.Measured = !facts_.IdentitiesEndure;
        return true;
    }
    const FileStatus own = files_.statusOf(clip.ListedPath, Links::DontFollow);
    if (own.Error || own.Kind == PathKind::Missing) {
        plan.refuse(HeaderOutcome::ClipUnmeasurable,
                    own.Error ? own.Error : std::make_error_code(std::errc::no_such_file_or_directory));
        return false;
    }
    clip.ClipIdentity = own.Identity;
    clip.ClipModified = own.ModifiedTime;
    return true;
}

// An old header's first bytes, read through a handle checked to be the file planned over.
bool RunJournal::oldHeader(ClipPlan& plan, JournalClip& clip)
{
    if (plan.Header.Kind == PathKind::Missing || plan.HeaderForeseen)
        return true;
    std::string oldBytes = std::move(plan.HeaderStart);
    // Read once, while planning, where generation looked whether it is already right.
    if (!plan.HeaderStartRead)
        if (const std::error_code error = readHeaderStart(files_, clip.HeaderPath, plan.Header, oldBytes)) {
            plan.refuse(HeaderOutcome::CannotOpenHeader, error);
            return false;
        }
    clip.HeaderExisted = true;
    clip.OldHeaderIdentity = plan.Header.Identity;
    clip.OldHeaderSize = plan.Header.Size;
    clip.OldHeader = std::move(oldBytes);
    return true;
}

std::error_code RunJournal::write()
{
    const std::error_code error = file_.writeAll(writer_.lines().data(), writer_.lines().size());
    writer_.lines().clear();
    return error;
}

} // namespace zav
