#pragma once
// The journal's text and what it holds; JournalWriter.h writes it a line at a time,
// JournalReader.h reads it, and the store (JournalStore.h) keeps the files.
//
// One text file a run: a version line, the run's line, then batches of clip lines: a
// line for each folder and one for each of its clips, closed by a batch line once the
// batch is whole; between batches, lines that name clips the run left as they were (they
// were written down before the run acted, and are not its changes); an end line when the
// run is over, and a line for each time it was undone. Every line ends with a checksum of
// itself (zip's CRC-32), so damage is found.
// The batch and end lines say where the record stops: a journal that ends at a batch's
// close without an end line is a run that was stopped; one that ends inside a batch, or
// holds a line that is not sound, is damaged from there, and only the batches before are
// to be trusted. Version 1 journals (no batch or end lines) are read as whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "header/HeaderRecord.h"
#include "platform/FileServices.h"

namespace zav {

inline constexpr std::string_view JournalExtension = ".journal";
// The version the program writes; it reads this one and every earlier one.
inline constexpr int JournalVersion = 3;
// The first line: this, then the version.
inline constexpr std::string_view JournalVersionPrefix = "ZavHdrInfo run journal\t";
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
    // Whether the clip's identity endures on its file system: when it does not, the clip is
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

// What a run was, read without holding its clips: what the list of kept runs shows.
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

// Where a sound batch of a journal begins: undo reads the batches back one at a time.
struct JournalBatch {
    std::uint64_t Offset = 0;  // of its first line, in bytes from the journal's start
    std::size_t FirstClip = 0; // the run's clip its first line names, counted from 0
    std::size_t Clips = 0;
};

} // namespace zav
