#pragma once
// The journal's text, written and read a line at a time; the store (JournalStore.h)
// keeps the files.
//
// One text file a run: a version line, the run's line, then batches of clip lines: a
// line for each folder and one for each of its clips, closed by a batch line once the
// batch is whole; between batches, lines that name clips the run left as they were (it
// failed there, or planned them again after another run had its turn: they were written
// down before the run acted, and are not its changes); an end line when the run is over,
// and a line for each time it was undone. Every line ends with a checksum of itself (zip's CRC-32), so damage is found.
// The batch and end lines say where the record stops: a journal that ends at a batch's
// close without an end line is a run that was stopped; one that ends inside a batch, or
// holds a line that is not sound, is damaged from there, and only the batches before are
// to be trusted. Version 1 journals (no batch or end lines) are read as whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "header/HeaderRecord.h"
#include "platform/FileServices.h"

namespace zav {

inline constexpr std::string_view JournalExtension = ".journal";
// The version the program writes; it reads this one and every earlier one.
inline constexpr int JournalVersion = 3;
// No line the program writes comes near it: a longer one is damage.
inline constexpr std::size_t LongestJournalLine = 1 << 20;

// What a run means to do with one clip, and what it needs to take it back.
struct JournalClip {
    std::string ListedPath; // the clip's path before the run
    std::string ZavPath;    // its path after; the same when it is not renamed
    std::string HeaderPath;
    // What the clip was before the run: a rename keeps all of it. The size is what the
    // header records (through a link, the size of the file it leads to).
    platform::FileIdentity ClipIdentity;
    std::uint64_t ClipSize = 0;
    std::int64_t ClipModified = 0;
    // False when only the clip's identity was written down, as its folder's listing gave
    // it, and it was not looked at again: its size and time are then not in the journal
    // (the header the run wrote records the size).
    bool Measured = true;
    // Whether the clip's identity lasts on its file system: when it does not, the clip is
    // recognised by its size and time, which are then always measured.
    bool IdentityEndures = true;
    // The identity of the clip's folder where identities endure there; Node 0 otherwise.
    platform::FileIdentity FolderIdentity;
    bool HeaderExisted = false;
    // When it existed: the header file, its size and its first bytes (up to 96), to put back.
    platform::FileIdentity OldHeaderIdentity;
    std::uint64_t OldHeaderSize = 0;
    std::string OldHeader;

    bool renames() const { return ListedPath != ZavPath; }
    // The bytes the run writes at the header's start.
    HeaderBytes newHeader() const;
};

// What `zavhdr undo --list` shows of a run, read without holding its clips.
struct JournalSummary {
    // How far the journal records the run.
    enum class Record {
        Complete, // to its end
        Stopped,  // to the last batch the run made durable: it was stopped there
        Damaged,  // to where the journal is damaged: what follows cannot be trusted
    };
    std::string Id;
    std::int64_t Started = 0;         // seconds since 1970
    std::string Source;               // what made the run ("zavhdr make", "window")
    std::vector<std::string> Folders; // whole paths, in the order the run came to them
    // The clips the run changed: those written down and not left as they were (for a run
    // stopped before it could say, the ones it was about to change count too).
    std::size_t ClipCount = 0;
    Record Recorded = Record::Complete;
    // The run is still going (set where the store was asked): its record is not over.
    bool Going = false;
    std::optional<std::int64_t> Undone; // when it was last undone
    bool UndoneCompletely = false;      // whether that undo took back every clip
};

struct JournalRun : JournalSummary {
    std::vector<JournalClip> Clips;
};

// Whether a journal may name `name` as a clip's: one name, no folder in it.
bool isOneName(std::string_view name);
// Whether a journal may name `folder` as a folder: a whole path of the host, with no
// "." or ".." in it.
bool isWholeFolder(std::string_view folder);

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

// Where a sound batch of a journal begins: undo reads the batches back one at a time.
struct JournalBatch {
    std::uint64_t Offset = 0;  // of its first line, in bytes from the journal's start
    std::size_t FirstClip = 0; // the run's clip its first line names, counted from 0
    std::size_t Clips = 0;
};

// Reads a journal's lines in order, each once, and keeps what they say: the whole run, or
// only its summary (with where each batch begins, and which clips were left).
class JournalReader {
  public:
    explicit JournalReader(bool keepClips) : keepClips_(keepClips) {}
    // A reader of the one batch that begins where it is started, in a journal of `version`.
    static JournalReader ofOneBatch(int version);

    // The next line, without its line end; `at` is where it begins in the journal.
    void take(std::string_view line, std::uint64_t at = 0);
    // The journal is over; `cutShort` when bytes follow the last line end.
    void finish(bool cutShort);

    // Whether the journal named its run: nothing is known of it otherwise.
    bool namesRun() const { return named_; }
    JournalRun& run() { return run_; }
    int version() const { return version_; }
    // The sound batches, in the order written (none in a version 1 journal), and which of
    // the run's clips it left as they were (counted as JournalBatch counts).
    const std::vector<JournalBatch>& batches() const { return batches_; }
    const std::vector<bool>& leftClips() const { return left_; }
    // A reader of one batch has read it whole.
    bool batchRead() const { return oneBatch_ && batchesRead_ != 0; }
    // Why the record is not complete (empty when it is), to follow "the journal of run X":
    // "is damaged at line 7 (its checksum does not hold)".
    const std::string& problem() const { return problem_; }

  private:
    enum class State { Version, Run, Clips, Ended, Damaged };
    void judgeRecord(bool cutShort);
    bool takeSoundLine(std::string_view line);
    bool takeRun(const std::vector<std::string_view>& fields);
    bool takeFolder(const std::vector<std::string_view>& fields);
    bool takeClip(const std::vector<std::string_view>& fields);
    bool closeBatch(const std::vector<std::string_view>& fields);
    bool takeEnd(const std::vector<std::string_view>& fields);
    bool takeLeft(const std::vector<std::string_view>& fields);
    bool takeUndone(const std::vector<std::string_view>& fields);
    void damaged(std::string why, std::size_t line);
    void commitBatch();
    void addFolder(const std::string& folder);

    bool keepClips_;
    State state_ = State::Version;
    int version_ = 0;
    bool named_ = false;
    std::size_t lineNumber_ = 0;
    JournalRun run_;
    std::string problem_;
    // The batch being read: not to be trusted before its close.
    std::vector<JournalClip> batch_;
    std::size_t batchClips_ = 0;
    std::vector<std::string> batchFolders_;
    std::size_t batchStart_ = 0; // its first line
    std::string folder_;
    platform::FileIdentity folderIdentity_;
    std::unordered_set<std::string> seenFolders_;
    // Every clip line of the sound batches, and which of them the run left as they were.
    std::size_t clipLines_ = 0;
    std::vector<bool> left_;
    std::vector<JournalBatch> batches_;
    std::uint64_t lineAt_ = 0;
    std::uint64_t batchOffset_ = 0;
    bool oneBatch_ = false;
    std::size_t batchesRead_ = 0;
};

} // namespace zav
