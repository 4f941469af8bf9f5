// The journal's lines as a run writes them, each with its checksum.
#include "journal/JournalWriter.h"

#include "journal/JournalChecksum.h"
#include "journal/JournalClipLine.h"
#include "journal/JournalFields.h"

namespace zav {

using namespace journalLine;

void JournalWriter::start(const std::string& id, std::int64_t started, const std::string& source)
{
    appendLine(lines_, std::string(JournalVersionPrefix) + std::to_string(JournalVersion));
    std::string run = "run";
    appendField(run, id);
    appendNumber(run, started);
    appendField(run, source);
    appendLine(lines_, run);
}

void JournalWriter::clip(const std::string& folder, const JournalClip& clip)
{
    // Each batch begins with a folder line even when the folder is unchanged, so that a batch read
    // back by itself still names its clips' folder. This also covers the first clip after
    // dropBatch(), whose folder line may have gone with the dropped lines.
    if (folder != folder_ || !(clip.FolderIdentity == folderIdentity_) || batchClips_ == 0) {
        std::string line = "folder";
        appendField(line, folder);
        appendIdentity(line, clip.FolderIdentity);
        appendLine(lines_, line);
        folder_ = folder;
        folderIdentity_ = clip.FolderIdentity;
    }
    appendClipLine(lines_, clip);
    ++batchClips_;
}

void JournalWriter::closeBatch()
{
    if (batchClips_ == 0)
        return;
    std::string line = "batch";
    appendNumber(line, batchClips_);
    appendLine(lines_, line);
    // The clips move from the open count to the closed one, so clipsWritten() stays the same: 10
    // closed and 3 open give 13 before and after.
    clips_ += batchClips_;
    batchClips_ = 0;
}

void JournalWriter::left(std::size_t first, std::size_t count)
{
    std::string line = "left";
    appendNumber(line, first);
    appendNumber(line, count);
    appendLine(lines_, line);
}

void JournalWriter::dropBatch()
{
    lines_.clear();
    // clips_ is left alone, as it counts closed batches only.
    batchClips_ = 0;
}

void JournalWriter::end()
{
    // Closed first, so that clips_ takes in the open batch before the end line states the total.
    closeBatch();
    std::string line = "end";
    appendNumber(line, clips_);
    appendLine(lines_, line);
}

void JournalWriter::undone(std::int64_t when, bool completely)
{
    std::string line = "undone";
    appendNumber(line, when);
    appendField(line, completely ? "all" : "part");
    appendLine(lines_, line);
}

} // namespace zav
