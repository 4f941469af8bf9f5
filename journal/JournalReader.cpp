// The journal's lines read back: each checked, each taken in its place, and the record
// judged whole, stopped or damaged.
#include "journal/JournalReader.h"

#include <algorithm>
#include <iterator>

#include "base/PathRules.h"
#include "journal/JournalChecksum.h"
#include "journal/JournalClipLine.h"
#include "journal/JournalFields.h"

namespace zav {

using namespace journalLine;

// The reader starts as if the version and run lines had been taken, since the caller hands it
// lines from a batch's first folder line on. Its counts start at 0, so they are relative to that
// batch and not to the run.
JournalReader JournalReader::ofOneBatch(int version)
{
    JournalReader reader(true);
    reader.oneBatch_ = true;
    reader.version_ = version;
    reader.named_ = true;
    reader.state_ = State::Clips;
    return reader;
}

void JournalReader::take(std::string_view whole, std::uint64_t at)
{
    ++lineNumber_;
    lineAt_ = at;
    // The length is tested first, so no checksum is worked out over a line already known to be
    // damage.
    const std::optional<std::string_view> line = whole.size() <= LongestJournalLine ? checkedLine(whole) : std::nullopt;
    if (state_ == State::Damaged) {
        // What an undo appended after the damage still says when the run was undone.
        if (line && line->starts_with("undone\t"))
            takeUndone(fieldsOf(*line));
        return;
    }
    if (!line)
        return damaged(whole.size() > LongestJournalLine ? "a line too long" : "its checksum does not hold",
                       lineNumber_);
    // A handler that found a more exact reason has already called damaged(); the general one must
    // not overwrite it.
    if (!takeSoundLine(*line) && state_ != State::Damaged)
        damaged("a line the journal cannot hold there", lineNumber_);
}

void JournalReader::finish(bool cutShort)
{
    judgeRecord(cutShort);
    // The clips the run left as they were are none of its changes: undo has nothing of them.
    if (!keepClips_ || left_.empty())
        return;
    // Closes the gaps in place: with clips 0 to 3 and clip 1 left, 2 moves to 1, 3 to 2, and the
    // size becomes 3. left_ reaches only as far as the clips read by the last "left" line, so
    // clips past its end are kept.
    std::size_t kept = 0;
    for (std::size_t clip = 0; clip < run_.Clips.size(); ++clip)
        if (clip >= left_.size() || !left_[clip]) {
            // Skips moving a clip onto itself, which could empty its strings.
            if (kept != clip)
                run_.Clips[kept] = std::move(run_.Clips[clip]);
            ++kept;
        }
    run_.Clips.resize(kept);
}

void JournalReader::judgeRecord(bool cutShort)
{
    if (state_ == State::Version || state_ == State::Run) {
        damaged("it names no run", lineNumber_ + 1);
        return;
    }
    if (state_ == State::Damaged || version_ < 2)
        return; // a version 1 journal's last line cut short was never acted on
    if (cutShort)
        damaged("its last line is cut short", lineNumber_ + 1);
    else if (batchClips_ != 0 || !batchFolders_.empty())
        damaged("it ends inside a batch of clips", batchStart_);
    else if (state_ == State::Clips) {
        run_.Recorded = JournalRun::Record::Stopped;
        problem_ = "ends where the run was stopped (it was killed, or the system went down)";
    }
}

bool JournalReader::takeSoundLine(std::string_view line)
{
    const std::vector<std::string_view> f = fieldsOf(line);
    switch (state_) {
    case State::Version:
        // The state moves on before the version is known; an unknown version leaves version_ at 0,
        // and the false returned makes take() mark the damage.
        state_ = State::Run;
        for (int version = 1; version <= JournalVersion; ++version)
            if (line == std::string(JournalVersionPrefix) + std::to_string(version))
                version_ = version;
        return version_ != 0;
    case State::Run:
        return takeRun(f);
    case State::Clips:
        if (f[0] == "folder")
            return takeFolder(f);
        if (f[0] == "clip")
            return takeClip(f);
        if (f[0] == "batch" && version_ >= 2)
            return closeBatch(f);
        if (f[0] == "end" && version_ >= 2)
            return takeEnd(f);
        if (f[0] == "left" && version_ >= 3)
            return takeLeft(f);
        // An undone line may follow a stopped run as well as an ended one, so both states share
        // the check below.
        [[fallthrough]];
    case State::Ended:
        if (f[0] != "undone")
            return false;
        // The open batch is dropped, but the mark is still read: the undo happened whatever the
        // record is worth.
        if (batchClips_ != 0 || !batchFolders_.empty())
            damaged("it ends inside a batch of clips", batchStart_);
        return takeUndone(f);
    case State::Damaged:
        break;
    }
    return false;
}

bool JournalReader::takeRun(const std::vector<std::string_view>& f)
{
    if (f[0] != "run" || f.size() != 4)
        return false;
    const auto id = unescaped(f[1]);
    const auto started = numberOf<std::int64_t>(f[2]);
    const auto source = unescaped(f[3]);
    if (!id || !started || !source)
        return false;
    // Nothing is stored until all three fields have been read, so a bad run line leaves the run
    // unnamed.
    run_.Id = *id;
    run_.Started = *started;
    run_.Source = *source;
    state_ = State::Clips;
    named_ = true;
    return true;
}

bool JournalReader::takeFolder(const std::vector<std::string_view>& f)
{
    const auto folder = f.size() >= 2 ? unescaped(f[1]) : std::nullopt;
    // Version 1 folder lines hold only the path, so their identity stays at Node 0.
    const auto identity = version_ >= 2 && f.size() == 4 ? identityOf(f[2], f[3]) : platform::FileIdentity{};
    if (!folder || !identity || f.size() != (version_ >= 2 ? 4u : 2u))
        return false;
    if (!isWholeFolder(*folder)) {
        damaged("a folder that is not a whole path", lineNumber_);
        return false;
    }
    // The batch's first folder line fixes where it begins; further folders in the same batch must
    // not move that offset, as undo seeks to it.
    if (batchClips_ == 0 && batchFolders_.empty()) {
        batchStart_ = lineNumber_;
        batchOffset_ = lineAt_;
    }
    folder_ = PathRules::host().withSeparator(*folder);
    folderIdentity_ = *identity;
    batchFolders_.push_back(folder_);
    return true;
}

bool JournalReader::takeClip(const std::vector<std::string_view>& f)
{
    const auto name = f.size() >= 3 ? unescaped(f[1]) : std::nullopt;
    if (!name || folder_.empty() || (f[2] != "r" && f[2] != "k"))
        return false;
    // The path is made by plain joining, so a name holding a folder would lead out of the folder
    // listed.
    if (!isOneName(*name)) {
        damaged("a clip's name that is not one name", lineNumber_);
        return false;
    }
    JournalClip clip;
    if (!takeClipFields(clip, f, version_))
        return false;
    const PathRules rules = PathRules::host();
    // The line holds just the name and "r" or "k"; the paths are worked out from these. Folder
    // "/clips" and name "one" give "/clips/one".
    clip.ListedPath = folder_ + *name;
    clip.ZavPath = f[2] == "r" ? rules.zavNameOf(clip.ListedPath) : clip.ListedPath;
    clip.HeaderPath = rules.headerPathOf(clip.ZavPath);
    clip.FolderIdentity = folderIdentity_;
    // A volume number of 0 is none (a run of an earlier version wrote down what Wine gave
    // it; runs now write such a clip down as known by its size and time): the clip is
    // known by its size and time, and its header, as where identities do not endure.
    const auto volumeUnknown = [](const platform::FileIdentity& identity) {
        return identity.Node != 0 && identity.Device == 0;
    };
    if (version_ < 3 && clip.IdentityEndures &&
        (volumeUnknown(clip.FolderIdentity) || volumeUnknown(clip.ClipIdentity))) {
        clip.IdentityEndures = false;
        clip.FolderIdentity = {};
    }
    if (keepClips_)
        batch_.push_back(std::move(clip));
    // Counted even when no clip is kept, so that a summary can check the batch and end lines too.
    ++batchClips_;
    if (version_ < 2)
        commitBatch(); // before batches were written down, each line stood alone
    return true;
}

bool JournalReader::closeBatch(const std::vector<std::string_view>& f)
{
    const auto count = f.size() == 2 ? numberOf<std::size_t>(f[1]) : std::nullopt;
    // A batch needs at least one clip, and its count must match: after three clip lines only 3
    // closes it.
    if (!count || *count != batchClips_ || *count == 0)
        return false;
    commitBatch();
    return true;
}

bool JournalReader::takeEnd(const std::vector<std::string_view>& f)
{
    const auto count = f.size() == 2 ? numberOf<std::size_t>(f[1]) : std::nullopt;
    // Compared with every clip line, not with ClipCount: batches of 3 and 2 with one clip left
    // still end with 5.
    if (!count || *count != clipLines_ || batchClips_ != 0 || !batchFolders_.empty())
        return false;
    state_ = State::Ended;
    return true;
}

// Clips of sound batches, each left once.
bool JournalReader::takeLeft(const std::vector<std::string_view>& f)
{
    const auto first = f.size() == 3 ? numberOf<std::size_t>(f[1]) : std::nullopt;
    const auto count = f.size() == 3 ? numberOf<std::size_t>(f[2]) : std::nullopt;
    // Testing first before subtracting keeps the unsigned difference from wrapping, and first +
    // count is never formed unchecked. With 5 clip lines, first 3 and count 2 pass; count 3 does
    // not.
    if (!first || !count || *count == 0 || *first > clipLines_ || *count > clipLines_ - *first || batchClips_ != 0 ||
        !batchFolders_.empty())
        return false;
    if (left_.size() < clipLines_)
        left_.resize(clipLines_);
    for (std::size_t clip = *first; clip < *first + *count; ++clip) {
        if (left_[clip])
            return false;
        left_[clip] = true;
    }
    run_.ClipCount -= *count;
    return true;
}

bool JournalReader::takeUndone(const std::vector<std::string_view>& f)
{
    const auto when = f.size() >= 2 ? numberOf<std::int64_t>(f[1]) : std::nullopt;
    // Version 1 wrote no word for how much was taken back: it was all.
    const bool known = f.size() == 2 ? version_ < 2 : f.size() == 3 && (f[2] == "all" || f[2] == "part");
    if (!when || !known)
        return false;
    // A later undone line replaces an earlier one, so the last undo is the one told.
    run_.Undone = *when;
    run_.UndoneCompletely = f.size() == 2 || f[2] == "all";
    return true;
}

void JournalReader::damaged(std::string why, std::size_t line)
{
    state_ = State::Damaged;
    run_.Recorded = JournalRun::Record::Damaged;
    problem_ = "is damaged at line " + std::to_string(line) + " (" + std::move(why) + ")";
    // Only the open batch is thrown away; batches already committed stay in run_.
    batch_.clear();
    batchFolders_.clear();
    batchClips_ = 0;
}

void JournalReader::commitBatch()
{
    // Must come before clipLines_ grows, as FirstClip is the count so far: batches of 3 and 2
    // clips get 0 and 3.
    if (version_ >= 2)
        batches_.push_back({batchOffset_, clipLines_, batchClips_});
    ++batchesRead_;
    // Folders join the run only here, so one named just in an unclosed batch is not listed.
    for (std::string& folder : batchFolders_)
        addFolder(folder);
    batchFolders_.clear();
    run_.ClipCount += batchClips_;
    clipLines_ += batchClips_;
    batchClips_ = 0;
    std::move(batch_.begin(), batch_.end(), std::back_inserter(run_.Clips));
    batch_.clear();
}

void JournalReader::addFolder(const std::string& folder)
{
    // The set finds repeats, while the vector keeps the order of first appearance.
    if (seenFolders_.insert(folder).second)
        run_.Folders.push_back(folder);
}

} // namespace zav
