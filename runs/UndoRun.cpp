// Taking back a run's clips, newest first, each folder's in its turn: the loop over the
// clips, which takes each clip's steps (UndoSteps.h) and hands out their results.
#include "runs/UndoRun.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>

#include "base/PathRules.h"
#include "folders/FolderTurn.h"
#include "runs/ClipLook.h"
#include "runs/UndoSteps.h"

namespace zav {
namespace {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::PathKind;

// The clip's `folder`, at the run's path, is the one the run worked in: its identity,
// where it lasts; elsewhere each clip and header is looked at by the other rules.
bool isTheRunsFolder(FileServices& files, const JournalClip& clip, const std::string& folder)
{
    if (!clip.IdentityEndures || clip.FolderIdentity.Node == 0)
        return true;
    const FileStatus found = files.statusOf(folder, Links::Follow);
    return found.Kind == PathKind::Missing || found.Identity == clip.FolderIdentity;
}

// A folder's steps are taken in the folder's turn, as a run takes each clip's steps, so
// that undo and a run never act on one clip at once; when undo moves on to another folder,
// lets in a run that waits for this one, or has many results in hand, what it changed is
// synced, a failed sync marks the clips it changed, and their results are handed out.
class UndoTurns {
  public:
    UndoTurns(FileServices& files, const std::function<void(const ClipUndo&)>& done, platform::FolderWait wait)
        : files_(files), turn_(files), done_(done), wait_(std::move(wait))
    {
    }

    // False when undo gave up waiting for the folder.
    bool enter(const std::string& folder)
    {
        // Another run waiting for this folder goes first, and undo comes back after it.
        if (folder != folder_ || turn_.othersWait() || pending_.size() >= settleBatch)
            settle();
        if (folder != folder_)
            anchorIn(folder);
        folder_ = folder;
        return turn_.take(folder, wait_);
    }

    // A result is handed out once what undo did for it is on the medium.
    ClipUndo& add(ClipUndo result) { return pending_.emplace_back(std::move(result)); }

    void settle()
    {
        for (const auto& [folder, synced] : turn_.settle())
            for (ClipUndo& result : pending_)
                if (result.Header.Step == UndoStep::Taken || result.Rename.Step == UndoStep::Taken)
                    result.SyncError = synced;
        for (const ClipUndo& result : pending_)
            if (done_)
                done_(result);
        pending_.clear();
    }

  private:
    // The folder's files are reached through the folder held open, as make reaches them,
    // not by walking each whole path again.
    void anchorIn(const std::string& folder)
    {
        anchor_.reset();
        std::error_code error;
        opened_ = std::make_unique<platform::OpenFolder>(files_, folder, error);
        if (!error)
            anchor_ = std::make_unique<platform::FolderAnchor>(files_, folder, *opened_);
    }

    // As make settles: often enough that results come and memory stays small.
    static constexpr std::size_t settleBatch = 2048;
    FileServices& files_;
    std::unique_ptr<platform::OpenFolder> opened_;
    std::unique_ptr<platform::FolderAnchor> anchor_;
    FolderTurn turn_;
    const std::function<void(const ClipUndo&)>& done_;
    std::vector<ClipUndo> pending_;
    std::string folder_;
    platform::FolderWait wait_;
};

// The run meets a header made where it planned a new one only by another program, after
// the plan was written down; it then plans the clip again, and the later line holds that
// header's bytes, which are not the ones the run writes there. The earlier line did not
// make that header. (A clip named twice has its header made by the first line: the second
// finds the run's own bytes.)
class LaterLines {
  public:
    bool foundAnothersHeader(const JournalClip& clip) const
    {
        return !clip.HeaderExisted && !anothers_.empty() && anothers_.count(clip.HeaderPath) != 0;
    }
    void passed(const JournalClip& clip)
    {
        if (clip.HeaderExisted && clip.Measured && clip.OldHeader != bytesOf(clip.newHeader()))
            anothers_.insert(clip.HeaderPath);
    }

  private:
    std::unordered_set<std::string> anothers_;
};

} // namespace

UndoPass undoClips(const JournalSummary& run, const NextClip& next, UndoMode mode, FileServices& files,
                   const UndoEvents& events)
{
    std::set<std::string> folderChecked; // folders found to be the run's
    UndoPass pass;
    const auto goesOn = [&] {
        pass.Stopped = pass.Stopped || (events.GoOn && !events.GoOn(pass.Seen));
        return !pass.Stopped;
    };
    UndoTurns turns(files, events.Done, {events.Waiting, goesOn});
    LaterLines later;
    // Backwards: the last change first, as each was made on what the earlier ones left.
    for (JournalClip clip; goesOn() && next(clip); later.passed(clip)) {
        const std::string folder = PathRules::host().directoryPart(clip.ZavPath);
        if (mode == UndoMode::Write && !turns.enter(folder)) {
            pass.Stopped = true;
            break;
        }
        ++pass.Seen;
        ClipUndo& result = turns.add(undoOf(clip));
        if (!folderChecked.count(folder) && !isTheRunsFolder(files, clip, folder)) {
            result.Header = skipped(UndoSkip::FolderReplaced);
            result.Rename = clip.renames() ? skipped(UndoSkip::FolderReplaced) : UndoStepResult{};
            continue;
        }
        folderChecked.insert(folder);
        takeBackClip(clip, later.foundAnothersHeader(clip), run.Started, mode, files, result);
    }
    turns.settle();
    return pass;
}

std::vector<ClipUndo> undoRun(const JournalRun& run, UndoMode mode, FileServices& files, const UndoEvents& events)
{
    std::vector<ClipUndo> results;
    UndoEvents collecting = events;
    collecting.Done = [&](const ClipUndo& result) {
        results.push_back(result);
        if (events.Done)
            events.Done(result);
    };
    auto clip = run.Clips.rbegin();
    undoClips(
        run,
        [&](JournalClip& next) {
            if (clip == run.Clips.rend())
                return false;
            next = *clip++;
            return true;
        },
        mode, files, collecting);
    return results;
}

void count(UndoCounts& counts, const ClipUndo& clip)
{
    ++(clip.skipped() ? counts.Skipped : clip.takenBack() ? counts.TakenBack : counts.NothingToDo);
}

UndoCounts countsOf(const std::vector<ClipUndo>& clips)
{
    UndoCounts counts;
    for (const ClipUndo& clip : clips)
        count(counts, clip);
    return counts;
}

} // namespace zav
