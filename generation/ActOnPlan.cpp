// Acting on one clip's plan: the header opened, the clip renamed, the header written, and
// what fails taken back so that the clip keeps its name and no file is lost.
#include "generation/HeaderGeneration.h"

#include "header/ClipTitle.h"

namespace zav {

using platform::ExclusiveSize;
using platform::FileStatus;
using platform::PathKind;

namespace {

HeaderOutcome renameFailure(std::error_code error)
{
    if (error == std::errc::file_exists)
        return HeaderOutcome::ZavNameTaken;
    return error == std::errc::no_such_file_or_directory ? HeaderOutcome::ClipMissing : HeaderOutcome::CannotRename;
}

} // namespace

bool HeaderGeneration::act(ClipPlan& plan)
{
    if (!plan.changesTheClip())
        return true;
    // A clip found where an earlier plan moves it must be there now: that plan's act may
    // have failed, and another file may stand at the name.
    if (plan.ClipForeseen) {
        const FileStatus there = disk_->statusOf(plan.Result.ZavPath);
        if (there.Kind == PathKind::Missing || !(there.Identity == plan.Clip.Identity))
            return false;
    }
    if (plan.MeasuredOnAct) {
        const Measured measured = measureOnAct(plan);
        if (measured != Measured::AsPlanned) {
            forgetInIndex(plan.Result, {.Rename = plan.Renaming, .NewHeader = plan.Header.Kind == PathKind::Missing});
            return measured == Measured::Failed;
        }
    }
    // A header an earlier clip of these plans made is on the disk by now: it is taken as
    // it stands there.
    const FileStatus header = plan.HeaderForeseen ? disk_->statusOf(plan.Result.HeaderPath) : plan.Header;
    return writeHeader(plan.Result, header, plan.Renaming);
}

// Measures the clip the plan names, under the name it has now: it must be the file planned
// over, and the header records its size as it is now.
HeaderGeneration::Measured HeaderGeneration::measureOnAct(ClipPlan& plan)
{
    HeaderResult& result = plan.Result;
    const ExclusiveSize clip = disk_->probe(plan.Renaming ? result.ClipPath : result.ZavPath);
    if (clip.Error) {
        fail(result, HeaderOutcome::ClipUnmeasurable, clip.Error);
        return Measured::Failed;
    }
    if (clip.Status.Kind != PathKind::File || !(clip.Status.Identity == plan.Clip.Identity))
        return Measured::NotAsPlanned;
    plan.Clip = clip.Status;
    return takeSize(result, clip.Status) ? Measured::AsPlanned : Measured::Failed;
}

// Opens the header before the rename and writes it after, so that a clip is renamed
// only when its header can be had, and gets its old name back when the write fails.
// What fails takes back from the index what the plan expected.
bool HeaderGeneration::writeHeader(HeaderResult& result, FileStatus header, bool renaming)
{
    const bool creating = header.Kind == PathKind::Missing;
    std::error_code error = disk_->openHeader(result.HeaderPath, header);
    if (creating && error == std::errc::file_exists) {
        // Made since the folder was listed (by a run whose turn came first): the clip is
        // planned again, so that what it writes over is known first. The index keeps
        // the header's name, which is there.
        forgetInIndex(result, {.Rename = renaming});
        return false;
    }
    if (error) {
        fail(result, HeaderOutcome::CannotOpenHeader, error);
        forgetInIndex(result, {.Rename = renaming, .NewHeader = creating});
        return true;
    }
    if (renaming && !renameClip(result)) {
        forgetInIndex(result, {.Rename = renaming, .NewHeader = creating});
        return true;
    }

    // Below 2^32 - 96 the low 32 bits carry the whole size.
    if ((error = disk_->writeHeader(clipHeaderOf(rules_, result.ClipSize, result.ZavPath)))) {
        fail(result, HeaderOutcome::CannotWriteHeader, error);
        forgetInIndex(result, {.NewHeader = creating});
        if (result.Renamed)
            undoRename(result);
    }
    return true;
}

// The index forgets the rename and the new header a plan expected and that did not come.
void HeaderGeneration::forgetInIndex(const HeaderResult& result, NotDone notDone)
{
    if (notDone.NewHeader)
        folders_.removed(result.HeaderPath);
    if (notDone.Rename) {
        folders_.removed(result.ZavPath);
        folders_.added(result.ClipPath);
    }
}

bool HeaderGeneration::renameClip(HeaderResult& result)
{
    if (const std::error_code error = disk_->rename(result.ClipPath, result.ZavPath)) {
        disk_->abandonHeader();
        fail(result, renameFailure(error), error);
        return false;
    }
    result.Renamed = true;
    return true;
}

void HeaderGeneration::undoRename(HeaderResult& result)
{
    result.UndoError = disk_->rename(result.ZavPath, result.ClipPath);
    if (result.UndoError)
        return;
    result.Renamed = false;
    result.RenameUndone = true;
    folders_.removed(result.ZavPath);
    folders_.added(result.ClipPath);
}

} // namespace zav
