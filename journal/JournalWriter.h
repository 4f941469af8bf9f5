#pragma once
// Writes a journal's lines, as JournalFormat.h says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "journal/JournalFormat.h"

namespace zav {

// Builds a journal's lines; the caller writes them out and clears them.
class JournalWriter {
  public:
    // The version line and the run's line.
    void start(const std::string& id, std::int64_t started, const std::string& source);
    // A clip of the folder `folder` (a whole path ending in a separator), after a folder
    // line where the last clip's folder was another.
    void clip(const std::string& folder, const JournalClip& clip);
    // Closes the batch of the clips written since the last one; nothing when none were.
    void closeBatch();
    // The run left `count` clips from the run's clip `first` on (counted from 0, in the
    // order written) as they were; between batches only.
    void left(std::size_t first, std::size_t count);
    // The clips written so far, the open batch's included.
    std::size_t clipsWritten() const { return clips_ + batchClips_; }
    // Forgets the batch's lines not yet handed out: the run does not go on to its clips.
    void dropBatch();
    // The run is over.
    void end();
    // An undo was made at `when`, taking back every clip or not.
    void undone(std::int64_t when, bool completely);

    std::string& lines() { return lines_; }

  private:
    std::string lines_;
    std::string folder_; // of the last folder line
    platform::FileIdentity folderIdentity_;
    std::size_t batchClips_ = 0;
    std::size_t clips_ = 0;
};

} // namespace zav
