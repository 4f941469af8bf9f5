// The journal's reader takes any bytes, holding no more than their lines' clips, and
// never finds a clip outside a whole folder; and every run the writer writes, made here
// from the same bytes, reads back as that very run, but for the clips it left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/PathRules.h"
#include "fuzz/FuzzSupport.h"
#include "journal/JournalReader.h"
#include "journal/JournalWriter.h"

namespace zav::fuzz {
namespace {

// Hands the lines to a reader as the store does.
void readLines(std::string_view bytes, JournalReader& reader)
{
    std::size_t start = 0;
    // Only text closed by a newline is handed over as a line; what follows the last newline is
    // never taken, just reported to finish as true. "ab\ncd" gives take("ab") and, with start at 3
    // of 5, finish(true); "ab\n" gives finish(false).
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1)
        reader.take(bytes.substr(start, end - start));
    reader.finish(start < bytes.size());
}

void checkReading(std::string_view bytes)
{
    // Two readers go over the same bytes, so that the summary, which keeps no clips, can be held
    // against the full reading in its count, folders and problem.
    JournalReader whole = JournalReader::ofRun();
    readLines(bytes, whole);
    JournalReader summary = JournalReader::ofSummary();
    readLines(bytes, summary);
    const JournalRun& run = whole.run();
    require(run.Clips.size() == run.ClipCount, "the run holds the clips it counts");
    require(summary.run().Clips.empty(), "the summary holds no clip");
    require(summary.run().ClipCount == run.ClipCount && summary.run().Folders == run.Folders &&
                summary.problem() == whole.problem(),
            "the summary reads as the whole run does");
    require(whole.problem().empty() == (run.Recorded == JournalRun::Record::Complete),
            "a problem is said exactly when the record is not complete");
    const PathRules rules = PathRules::host();
    for (const JournalClip& clip : run.Clips) {
        const std::string_view listed = clip.ListedPath;
        // Splits the path where its file name starts, so the folder part keeps its closing
        // separator.
        const std::size_t nameAt = rules.fileNameStart(listed);
        require(isWholeFolder(listed.substr(0, nameAt)) && isOneName(listed.substr(nameAt)),
                "a clip read is one name in a whole folder");
    }
}

// The input taken a piece at a time; past its end, zeros.
class Pieces {
  public:
    // Keeps only a view: the input must outlive this object.
    explicit Pieces(std::string_view bytes) : bytes_(bytes) {}
    std::uint8_t byte() { return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : 0; }
    std::uint64_t number()
    {
        std::uint64_t value = 0;
        // The first byte taken becomes the highest. With only 01 02 left, the value is
        // 0x0102000000000000.
        for (int i = 0; i < 8; ++i)
            value = value << 8 | byte();
        return value;
    }
    // Spends one byte on the length, modulo longest + 1 so that longest itself can come up: for
    // 24, a byte of 30 asks for 30 % 25 = 5 bytes.
    std::string text(std::size_t longest)
    {
        const std::size_t length =
            std::min<std::size_t>(byte() % (longest + 1), bytes_.size() - std::min(at_, bytes_.size()));
        const std::string text(bytes_.substr(at_, length));
        at_ += length;
        return text;
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// The pieces are spent even when the text is no name and `otherwise` takes its place, so
// `otherwise` must itself be a valid name.
std::string nameFrom(Pieces& pieces, const char* otherwise)
{
    std::string name = pieces.text(40);
    return isOneName(name) ? name : otherwise;
}

JournalClip clipFrom(Pieces& pieces, const std::string& folder)
{
    const PathRules rules = PathRules::host();
    const std::uint8_t flags = pieces.byte();
    JournalClip clip;
    clip.ListedPath = folder + nameFrom(pieces, "a.mp4");
    clip.ZavPath = flags & 1 ? rules.zavNameOf(clip.ListedPath) : clip.ListedPath;
    clip.HeaderPath = rules.headerPathOf(clip.ZavPath);
    // Braced initialisers are evaluated left to right, so one input always gives the same
    // identity.
    clip.ClipIdentity = {pieces.number(), pieces.number()};
    clip.IdentityEndures = (flags & 2) != 0;
    // A clip whose identity does not endure is measured whatever its flag says: flags 0 gives a
    // measured clip, flags 2 one that endures and is not measured.
    clip.Measured = (flags & 4) != 0 || !clip.IdentityEndures;
    clip.ClipSize = clip.Measured ? pieces.number() : 0;
    clip.ClipModified = clip.Measured ? static_cast<std::int64_t>(pieces.number()) : 0;
    // The remainder leaves four possible values, so clips of one run often share a folder
    // identity.
    clip.FolderIdentity = {pieces.number() % 4, 1};
    clip.HeaderExisted = (flags & 8) != 0;
    if (clip.HeaderExisted) {
        clip.OldHeaderIdentity = {pieces.number(), pieces.number()};
        clip.OldHeaderSize = pieces.number();
        clip.OldHeader = pieces.text(THeaderRecord::Size);
    }
    return clip;
}

// Compares field by field: a field added to JournalClip goes unchecked until it is set in clipFrom
// and compared here.
bool sameClip(const JournalClip& a, const JournalClip& b)
{
    return a.ListedPath == b.ListedPath && a.ZavPath == b.ZavPath && a.HeaderPath == b.HeaderPath &&
           a.ClipIdentity == b.ClipIdentity && a.Measured == b.Measured && a.ClipSize == b.ClipSize &&
           a.ClipModified == b.ClipModified && a.IdentityEndures == b.IdentityEndures &&
           a.FolderIdentity == b.FolderIdentity && a.HeaderExisted == b.HeaderExisted &&
           a.OldHeaderIdentity == b.OldHeaderIdentity && a.OldHeaderSize == b.OldHeaderSize &&
           a.OldHeader == b.OldHeader;
}

// Draws a run from the input and writes it, keeping beside it what the reader should give back.
// `written` and `left` grow together, so one index serves both.
void checkRoundTrip(std::string_view bytes)
{
    Pieces pieces(bytes);
    JournalRun run;
    run.Id = pieces.text(24);
    run.Started = static_cast<std::int64_t>(pieces.number());
    run.Source = pieces.text(24);
    JournalWriter writer;
    writer.start(run.Id, run.Started, run.Source);
    const std::string folders[] = {"/" + nameFrom(pieces, "clips") + "/", "/card/" + nameFrom(pieces, "DCIM") + "/"};
    std::vector<JournalClip> written;
    std::vector<bool> left;
    // Up to three batches of one to four clips; a run without any batch must read as complete too.
    for (int batches = pieces.byte() % 4; batches > 0; --batches) {
        for (int clips = 1 + pieces.byte() % 4; clips > 0; --clips) {
            written.push_back(clipFrom(pieces, folders[pieces.byte() % 2]));
            left.push_back(false);
            writer.clip(PathRules::host().directoryPart(written.back().ListedPath), written.back());
        }
        writer.closeBatch();
        // Between batches, a clip of those written may be left as it was, once.
        if (const std::size_t clip = pieces.byte(); clip < written.size() && !left[clip]) {
            // The index counts from the run's first clip, not the batch's: after batches of four
            // and two, 4 is the second batch's first clip.
            writer.left(clip, 1);
            left[clip] = true;
        }
    }
    writer.end();
    // Done only after the last batch, since a later batch can still leave an earlier clip.
    for (std::size_t i = 0; i < written.size(); ++i)
        if (!left[i])
            run.Clips.push_back(written[i]);
    // A remainder of 0 writes no undo, 1 passes true and 2 false; in each case the run must still
    // read as complete.
    if (const std::uint8_t undone = pieces.byte(); undone % 3 != 0)
        writer.undone(static_cast<std::int64_t>(pieces.number()), undone % 3 == 1);

    JournalReader reader = JournalReader::ofRun();
    readLines(writer.lines(), reader);
    const JournalRun& read = reader.run();
    require(reader.namesRun() && reader.problem().empty() && read.Recorded == JournalRun::Record::Complete,
            "a written run reads as complete");
    require(read.Id == run.Id && read.Started == run.Started && read.Source == run.Source,
            "a written run reads back its id, start and source");
    // A mismatch aborts here, so the loop below can index both lists.
    require(read.Clips.size() == run.Clips.size(), "a written run reads back every clip");
    for (std::size_t i = 0; i < run.Clips.size(); ++i)
        require(sameClip(read.Clips[i], run.Clips[i]), "a written clip reads back the same");
}

} // namespace
} // namespace zav::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zav::fuzz::checkReading(bytes);
    zav::fuzz::checkRoundTrip(bytes);
    return 0;
}
