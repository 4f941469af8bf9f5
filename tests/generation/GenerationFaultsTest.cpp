// Header generation with one system call failing, at every point of a run in turn: a
// full disk, an I/O error, a refused permission, a rename across file systems, a write
// that falls short. Whatever fails, no clip is lost, no header describes the wrong
// clip, and no failure is reported as success. The run is the window's make without its
// journal, so that every call the fault can fall on is generation's own (the journal's
// faults are the undo tests').
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "header/HeaderBytes.h"
#include "runs/MakeHeaders.h"
#include "support/FaultyFileServices.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileServices;
using testing::headerFileBytes;

struct Clip {
    std::string listedName;
    std::string zavName;
    std::string bytes;
};

// A clip to rename that gets a new header, a ZAV clip whose longer old header is
// written in place, and a clip to rename whose old header describes something else.
const std::vector<Clip> clips = {
    {"a.mp4", "a.zav", "clip a"},
    {"b.zav", "b.zav", "clip bb"},
    {"c.3gp", "c.zav", "clip ccc"},
};
const std::string oldHeader = std::string(96, 'o') + "tail";

std::map<std::string, std::string> contentsOf(const testing::TempFolder& folder)
{
    std::map<std::string, std::string> contents;
    for (const std::string& name : folder.list())
        contents[name] = folder.read(name);
    return contents;
}

std::vector<HeaderResult> runWith(const testing::TempFolder& folder, platform::FileServices& files)
{
    folder.write("b.zav_hdr", oldHeader);
    folder.write("c.zav_hdr", oldHeader);
    for (const Clip& clip : clips)
        folder.write(clip.listedName, clip.bytes);
    std::vector<TMediaEntry> entries;
    for (const Clip& clip : clips)
        entries.push_back({folder.path(clip.listedName), std::to_string(clip.bytes.size())});
    return MakeHeaders(entries, MakeRunKind::WithoutJournal, "test", {}, files).Results;
}

std::string rightHeaderFor(const Clip& clip, bool oldHeaderWasThere)
{
    const std::string title = clip.zavName.substr(0, 1);
    return headerFileBytes(static_cast<std::uint32_t>(clip.bytes.size() + 96), title) +
           (oldHeaderWasThere ? "tail" : "");
}

void expectNothingLostOrMisdescribed(const testing::TempFolder& folder, const std::vector<HeaderResult>& results)
{
    // A full medium stops the run at the clip that met it: those after it are not tried.
    ASSERT_LE(results.size(), clips.size());
    if (results.size() < clips.size()) {
        ASSERT_FALSE(results.empty());
        EXPECT_TRUE(results.back().Error == std::errc::no_space_on_device)
            << "only a full medium ends the run early, not " << results.back().Error.message();
    }
    const auto after = contentsOf(folder);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const Clip& clip = clips[i];
        const std::string header = clip.zavName.substr(0, 1) + ".zav_hdr";
        const bool hadOldHeader = clip.listedName != "a.mp4";
        const bool atZavName = after.count(clip.zavName) && after.at(clip.zavName) == clip.bytes;
        const bool atListedName = after.count(clip.listedName) && after.at(clip.listedName) == clip.bytes;
        if (i >= results.size()) {
            SCOPED_TRACE(clip.listedName + " not tried");
            EXPECT_TRUE(atListedName) << "a clip not tried keeps its name";
            EXPECT_EQ(after.count(header) ? after.at(header) : "", hadOldHeader ? oldHeader : "");
            continue;
        }
        const HeaderResult& result = results[i];
        SCOPED_TRACE(clip.listedName + " " + std::to_string(static_cast<int>(result.Outcome)) + " " +
                     result.Error.message());
        EXPECT_TRUE(atZavName || atListedName) << "the clip's bytes are still under one of its names";

        // A clip whose sync failed was written all the same; only the medium is in doubt.
        if (result.Outcome == HeaderOutcome::Written || result.Outcome == HeaderOutcome::CannotSync) {
            EXPECT_TRUE(atZavName) << "a clip reported done carries its ZAV name";
            EXPECT_EQ(after.count(header) ? after.at(header) : "", rightHeaderFor(clip, hadOldHeader));
            continue;
        }
        // A failed clip keeps its name, unless it says it could not get it back.
        if (!result.UndoError) {
            EXPECT_TRUE(atListedName) << "a failed clip keeps its old name";
        }
        if (!hadOldHeader)
            EXPECT_EQ(after.count(header), 0u) << "no header is left behind for a clip that failed";
        else if (result.Outcome != HeaderOutcome::CannotWriteHeader)
            EXPECT_EQ(after.at(header), oldHeader) << "an old header is touched only by the write that failed";
        else
            EXPECT_EQ(after.at(header).size(), oldHeader.size()) << "an old header is never shortened";
    }
}

TEST(GenerationFaults, EveryFailurePointLosesNothingAndIsReported)
{
    std::size_t callsOfARun = 0;
    {
        testing::TempFolder folder;
        FaultyFileServices counting;
        const auto results = runWith(folder, counting);
        callsOfARun = counting.calls();
        for (const HeaderResult& result : results)
            ASSERT_EQ(result.Outcome, HeaderOutcome::Written) << result.ClipPath;
        expectNothingLostOrMisdescribed(folder, results);
    }
    ASSERT_GT(callsOfARun, 10u);

    // A sync that fails (a card pulled at the end) fails every clip it covers, and says why.
    {
        std::vector<HeaderResult> results;
        std::string faultedAt;
        for (std::size_t call = callsOfARun; call > 0 && faultedAt != "sync file system"; --call) {
            testing::TempFolder pulled;
            FaultyFileServices faulty(call, std::make_error_code(std::errc::io_error));
            results = runWith(pulled, faulty);
            faultedAt = faulty.faultedAt();
        }
        ASSERT_EQ(faultedAt, "sync file system");
        for (const HeaderResult& result : results) {
            EXPECT_EQ(result.Outcome, HeaderOutcome::CannotSync) << result.ClipPath;
            EXPECT_TRUE(result.Error == std::errc::io_error) << result.ClipPath;
        }
    }

    struct FaultCase {
        const char* name;
        std::errc error;
        FaultyFileServices::Fault fault;
    };
    const FaultCase faults[] = {
        {"full disk", std::errc::no_space_on_device, FaultyFileServices::Fault::Error},
        {"I/O error", std::errc::io_error, FaultyFileServices::Fault::Error},
        {"permission", std::errc::permission_denied, FaultyFileServices::Fault::Error},
        {"across file systems", std::errc::cross_device_link, FaultyFileServices::Fault::Error},
        {"short write", std::errc::no_space_on_device, FaultyFileServices::Fault::ShortWrite},
    };
    std::size_t pointsCovered = 0;
    for (const FaultCase& f : faults) {
        for (std::size_t call = 1; call <= callsOfARun; ++call) {
            testing::TempFolder folder;
            FaultyFileServices faulty(call, std::make_error_code(f.error), f.fault);
            const auto results = runWith(folder, faulty);
            SCOPED_TRACE(std::string(f.name) + " at call " + std::to_string(call) + " (" + faulty.faultedAt() + ")");
            ASSERT_TRUE(faulty.faulted());
            expectNothingLostOrMisdescribed(folder, results);
            ++pointsCovered;
        }
    }
    RecordProperty("FailurePointsCovered", static_cast<int>(pointsCovered));
}

} // namespace
} // namespace zav
