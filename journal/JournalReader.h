#pragma once
// Reads a journal's lines, as JournalFormat.h says: what they tell of the run, and from
// where they cannot be trusted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "journal/JournalFormat.h"

namespace zav {

// Reads a journal's lines in order, each once, and keeps what they say: the whole run, or
// only its summary (with where each batch begins, and which clips were left).
class JournalReader {
  public:
    // A reader of the whole run, each of its clips kept.
    static JournalReader ofRun() { return JournalReader(true); }
    // A reader of the run's summary, with where each batch begins: it keeps no clip, so
    // that a journal of any length is read in little memory.
    static JournalReader ofSummary() { return JournalReader(false); }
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
    explicit JournalReader(bool keepClips) : keepClips_(keepClips) {}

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
