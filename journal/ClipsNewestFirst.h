#pragma once
// Undo's reading of a run's clips, from its last batch back to its first.
#include <cstddef>
#include <system_error>
#include <vector>

#include "journal/JournalStore.h"

namespace zav {

// Hands out the clips of a run so read, newest first, holding one batch of them.
class ClipsNewestFirst {
  public:
    ClipsNewestFirst(platform::FileServices& files, const JournalForUndo& journal);
    // The next clip; false when none is left, or the journal could not be read (error()).
    bool next(JournalClip& clip);
    const std::error_code& error() const { return error_; }

  private:
    bool readBatch();

    platform::FileServices& files_;
    const JournalForUndo& journal_;
    platform::OpenFile file_;
    std::size_t batch_;              // the batches before it are still to be read
    std::vector<JournalClip> clips_; // of the batch in hand
    std::size_t inHand_ = 0;         // clips of it still to hand out
    bool readWhole_ = false;
    std::error_code error_;
};

} // namespace zav
