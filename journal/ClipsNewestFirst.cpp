// A run's clips read back newest first, a batch at a time.
#include "journal/ClipsNewestFirst.h"

#include "journal/JournalFolder.h"
#include "journal/ReadJournal.h"

namespace zav {

using platform::FileServices;
using platform::FileStatus;
using namespace journalFiles;

ClipsNewestFirst::ClipsNewestFirst(FileServices& files, const JournalForUndo& journal)
    : files_(files), journal_(journal), batch_(journal.Batches.size()), readWhole_(journal.Version < 2)
{
}

bool ClipsNewestFirst::next(JournalClip& clip)
{
    while (inHand_ == 0) {
        if (error_ || (batch_ == 0 && !readWhole_) || !readBatch())
            return false;
    }
    --inHand_;
    clip = std::move(clips_[inHand_]);
    return true;
}

// The batch before the last one read (a version 1 journal: all of it), the clips the run
// left taken out; false when there is none, or it could not be read.
bool ClipsNewestFirst::readBatch()
{
    if (readWhole_) {
        readWhole_ = false;
        JournalReading reading = readJournal(files_, journal_.Run.Id);
        if (!reading.Run) {
            error_ = JournalError::ChangedWhileRead;
            return false;
        }
        clips_ = std::move(reading.Run->Clips);
        inHand_ = clips_.size();
        return true;
    }
    const JournalBatch& batch = journal_.Batches[--batch_];
    if (!file_.isOpen()) {
        FileStatus status;
        if ((error_ = openToRead(files_, journalPathOf(files_, journal_.Run.Id), file_, status)))
            return false;
    }
    if ((error_ = file_.seek(batch.Offset)))
        return false;
    JournalReader reader = JournalReader::ofOneBatch(journal_.Version);
    const LinesRead read = forEachLine(
        file_,
        [&reader](std::string_view line, std::uint64_t at) {
            reader.take(line, at);
            return !reader.batchRead();
        },
        batch.Offset);
    if ((error_ = read.Error))
        return false;
    std::vector<JournalClip>& clips = reader.run().Clips;
    if (!reader.batchRead() || clips.size() != batch.Clips) {
        error_ = JournalError::ChangedWhileRead;
        return false;
    }
    clips_.clear();
    for (std::size_t clip = 0; clip < clips.size(); ++clip)
        if (!(batch.FirstClip + clip < journal_.Left.size() && journal_.Left[batch.FirstClip + clip]))
            clips_.push_back(std::move(clips[clip]));
    inHand_ = clips_.size();
    return true;
}

} // namespace zav
