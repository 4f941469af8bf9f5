// The journal's lines: what the writer writes reads back as the same run; a journal cut
// or damaged anywhere reads as far as it can be trusted, and says from where it cannot;
// lines that would lead undo out of the run's folders are damage.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <zlib.h>

#include "journal/JournalReader.h"
#include "journal/JournalWriter.h"
#include "platform/PathFlavour.h"

namespace zav {
namespace {

// Asked of the host at run time, so that the helpers and crafted lines below use this machine's
// separators and absolute paths, as the reader judges folders by the host's rules.
bool onWindows()
{
    return platform::hostPathFlavour() == platform::PathFlavour::Windows;
}

// Absolute and ending in a separator: clipIn and craftedRun join folder and name with nothing
// between them, and a relative folder such as "clips/" counts as damage further down.
std::string clipsFolder()
{
    return onWindows() ? "C:\\clips\\" : "/clips/";
}

std::string otherFolder()
{
    return onWindows() ? "C:\\more clips\\" : "/more clips/";
}

// A renamed clip swaps its extension, a kept one has the same ListedPath and ZavPath. "a.mp4"
// renamed gives a.zav and a.zav_hdr in the same folder.
JournalClip clipIn(const std::string& folder, const std::string& name, bool renamed)
{
    JournalClip clip;
    clip.ListedPath = folder + name;
    clip.ZavPath = renamed ? folder + name.substr(0, name.rfind('.')) + ".zav" : clip.ListedPath;
    clip.HeaderPath = clip.ZavPath.substr(0, clip.ZavPath.rfind('.')) + ".zav_hdr";
    // The second number comes from the name's length alone, so a.mp4, c.mp4 and d.3gp all get
    // 1005. A run may hold equal identities and still read back whole.
    clip.ClipIdentity = {7, 1000 + name.size()};
    clip.ClipSize = 12345;
    clip.ClipModified = 1700000000123456789;
    clip.FolderIdentity = {7, 2};
    return clip;
}

// Two batches: a renamed clip and a kept one with an old header; then, in another folder,
// a clip known by its identity alone and one whose identity does not last.
std::vector<std::vector<JournalClip>> batches()
{
    // The percent sign, tab and newline are what the format itself uses for escapes, fields and
    // line ends; written unescaped, this name would break its own line apart.
    JournalClip kept = clipIn(clipsFolder(), "b%\t\n.zav", false);
    kept.HeaderExisted = true;
    kept.OldHeaderIdentity = {7, 99};
    kept.OldHeaderSize = 96;
    // The length is given because the text starts with a zero byte: without it the string would
    // end there and be empty. The eight bytes need not agree with the size of 96 above.
    kept.OldHeader = std::string("\0\x01\xff tail", 8);
    JournalClip unmeasured = clipIn(otherFolder(), "c.mp4", true);
    unmeasured.Measured = false;
    // Size and time are cleared because expectSameClip compares them for unmeasured clips too, and
    // clipIn has filled them in.
    unmeasured.ClipSize = 0;
    unmeasured.ClipModified = 0;
    JournalClip byItsSize = clipIn(otherFolder(), "d.3gp", true);
    byItsSize.IdentityEndures = false;
    // This order fixes the line numbers that the cuts and startOfLine's callers count on. Another
    // clip or folder here moves every line after it.
    return {{clipIn(clipsFolder(), "a.mp4", true), kept}, {unmeasured, byItsSize}};
}

// Keeps the last separator, so "/clips/a.mp4" gives "/clips/", the form that the writer is given
// and that Folders is compared with.
std::string folderOf(const JournalClip& clip)
{
    return clip.ListedPath.substr(0, clip.ListedPath.find_last_of(onWindows() ? "\\" : "/") + 1);
}

// With ended false the last line is left out, as when a run never came to its finish. The folder
// goes in with each clip, yet the writer puts down a folder line only where the folder changes.
std::string writtenRun(bool ended = true)
{
    JournalWriter writer;
    writer.start("000001-20240131-120000", 1706702400, "zavhdr make");
    for (const auto& batch : batches()) {
        for (const JournalClip& clip : batch)
            writer.clip(folderOf(clip), clip);
        writer.closeBatch();
    }
    if (ended)
        writer.end();
    return writer.lines();
}

struct Read {
    JournalRun Run;
    bool Named = false;
    std::string Problem;
};

// Feeds the reader as a file would be read: each line without its newline, then word of whether
// anything was left over. The reader comes by value, so each call starts from a fresh one.
Read readText(const std::string& text, JournalReader reader = JournalReader::ofRun())
{
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        reader.take(std::string_view(text).substr(start, end - start));
    // Bytes after the last newline are not taken as a line; only their presence is told. "a\nb"
    // leaves start at 2 of 3 and counts as cut short, "a\n" leaves 2 of 2 and does not.
    reader.finish(start < text.size());
    return {reader.run(), reader.namesRun(), reader.problem()};
}

// Compares field by field, so a failure names the field that differs. A field added to JournalClip
// goes unchecked until it is added here.
void expectSameClip(const JournalClip& read, const JournalClip& written)
{
    SCOPED_TRACE(written.ListedPath);
    EXPECT_EQ(read.ListedPath, written.ListedPath);
    EXPECT_EQ(read.ZavPath, written.ZavPath);
    EXPECT_EQ(read.HeaderPath, written.HeaderPath);
    EXPECT_EQ(read.ClipIdentity, written.ClipIdentity);
    EXPECT_EQ(read.Measured, written.Measured);
    EXPECT_EQ(read.ClipSize, written.ClipSize);
    EXPECT_EQ(read.ClipModified, written.ClipModified);
    EXPECT_EQ(read.IdentityEndures, written.IdentityEndures);
    EXPECT_EQ(read.FolderIdentity, written.FolderIdentity);
    EXPECT_EQ(read.HeaderExisted, written.HeaderExisted);
    EXPECT_EQ(read.OldHeaderIdentity, written.OldHeaderIdentity);
    EXPECT_EQ(read.OldHeaderSize, written.OldHeaderSize);
    EXPECT_EQ(read.OldHeader, written.OldHeader);
}

TEST(JournalFormat, AWrittenRunReadsBackTheSame)
{
    std::string text = writtenRun();
    // A writer that was never started gives the undone line alone, which can be appended as an
    // undo does. Such a line may follow the end line, where a clip line would be damage.
    JournalWriter undone;
    undone.undone(1706702500, false);
    text += undone.lines();
    const Read read = readText(text);
    ASSERT_TRUE(read.Named);
    EXPECT_EQ(read.Problem, "");
    EXPECT_EQ(read.Run.Recorded, JournalRun::Record::Complete);
    EXPECT_EQ(read.Run.Id, "000001-20240131-120000");
    EXPECT_EQ(read.Run.Started, 1706702400);
    EXPECT_EQ(read.Run.Source, "zavhdr make");
    EXPECT_EQ(read.Run.Undone, 1706702500);
    EXPECT_FALSE(read.Run.UndoneCompletely);
    EXPECT_EQ(read.Run.Folders, (std::vector<std::string>{clipsFolder(), otherFolder()}));
    // Must stop the test on failure, since the loop below indexes the clips read without checking
    // bounds.
    ASSERT_EQ(read.Run.Clips.size(), 4u);
    EXPECT_EQ(read.Run.ClipCount, 4u);
    std::size_t i = 0;
    for (const auto& batch : batches())
        for (const JournalClip& clip : batch)
            expectSameClip(read.Run.Clips[i++], clip);

    // The summary holds the same, without the clips.
    const Read summary = readText(text, JournalReader::ofSummary());
    EXPECT_EQ(summary.Run.ClipCount, 4u);
    EXPECT_TRUE(summary.Run.Clips.empty());
    EXPECT_EQ(summary.Run.Folders, read.Run.Folders);
    EXPECT_EQ(summary.Run.Undone, read.Run.Undone);
}

// The text cut or changed: how far it is trusted, and where it is said to be damaged.
struct Cut {
    // Also becomes the test's name, with all but letters and digits turned to underscores, so two
    // names must still differ after that.
    const char* name;
    std::function<std::string(const std::string&)> change;
    JournalRun::Record recorded;
    std::size_t clips;   // the clips of the batches to trust
    // Looked for anywhere in the reader's message. An empty part is found in any text, so the
    // "whole" case rests on its record and clip count.
    const char* problem; // a part of what is said
};

// The lines of writtenRun(): 1 version, 2 run, 3 folder, 4-5 clips, 6 batch, 7 folder,
// 8-9 clips, 10 batch, 11 end.
std::size_t startOfLine(const std::string& text, std::size_t line)
{
    // Lines count from 1, as in the reader's messages. One past the last line gives the text's
    // size; further than that, the failed find wraps round to 0 and the search starts over.
    std::size_t at = 0;
    for (std::size_t i = 1; i < line; ++i)
        at = text.find('\n', at) + 1;
    return at;
}

const Cut cuts[] = {
    {"whole", [](const std::string& t) { return t; }, JournalRun::Record::Complete, 4, ""},
    {"stopped after the first batch", [](const std::string& t) { return t.substr(0, startOfLine(t, 7)); },
     JournalRun::Record::Stopped, 2, "stopped"},
    {"cut after the first lines", [](const std::string& t) { return t.substr(0, startOfLine(t, 3)); },
     JournalRun::Record::Stopped, 0, "stopped"},
    {"cut inside a batch, at a line's end", [](const std::string& t) { return t.substr(0, startOfLine(t, 9)); },
     JournalRun::Record::Damaged, 2, "damaged at line 7 (it ends inside a batch"},
    {"cut in the middle of a clip line", [](const std::string& t) { return t.substr(0, startOfLine(t, 9) + 10); },
     JournalRun::Record::Damaged, 2, "damaged at line 9 (its last line is cut short)"},
    {"cut by its last byte", [](const std::string& t) { return t.substr(0, t.size() - 1); },
     JournalRun::Record::Damaged, 4, "damaged at line 11 (its last line is cut short)"},
    {"a byte changed in a clip line",
     [](const std::string& t) {
         std::string d = t;
         // Offset 6 is past "clip" and its tab, in the name c.mp4: the lowest bit turns its dot
         // (0x2E) into a slash (0x2F). The checksum is blamed, not the path this would make.
         d[startOfLine(t, 8) + 6] ^= 1;
         return d;
     },
     JournalRun::Record::Damaged, 2, "damaged at line 8 (its checksum does not hold)"},
    {"a batch line lost",
     [](const std::string& t) { return t.substr(0, startOfLine(t, 6)) + t.substr(startOfLine(t, 7)); },
     JournalRun::Record::Damaged, 0, "damaged at line 9 (a line the journal cannot hold there)"},
    {"a clip line lost",
     [](const std::string& t) { return t.substr(0, startOfLine(t, 8)) + t.substr(startOfLine(t, 9)); },
     JournalRun::Record::Damaged, 2, "damaged at line 9 (a line the journal cannot hold there)"},
    {"a line after the end",
     [](const std::string& t) { return t + t.substr(startOfLine(t, 4), startOfLine(t, 5) - startOfLine(t, 4)); },
     JournalRun::Record::Damaged, 4, "damaged at line 12"},
    {"no version line", [](const std::string& t) { return t.substr(startOfLine(t, 2)); }, JournalRun::Record::Damaged,
     0, "damaged at line 1"},
};

class JournalCut : public ::testing::TestWithParam<Cut> {};

// A name is written eight bytes at a time where it can be: a byte that must be escaped
// reads back the same at any place in a name of any length.
TEST(JournalFormat, ANameReadsBackWhereverItsEscapedByteIs)
{
    // Lengths 1 to 20 with each place and five bytes make 210 * 5 = 1050 clips, all in one batch.
    // With ".zav" the names are 5 to 24 bytes long, so the escaped byte falls both in full groups
    // of eight and in the remainder.
    JournalWriter writer;
    writer.start("000001-20240131-120000", 1706702400, "zavhdr make");
    std::vector<JournalClip> written;
    for (std::size_t length = 1; length <= 20; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (const char escaped : {'%', '\t', '\n', '\x7F', '\x01'}) {
                std::string name(length, 'n');
                name[at] = escaped;
                written.push_back(clipIn(clipsFolder(), name + ".zav", false));
                writer.clip(clipsFolder(), written.back());
            }
    writer.closeBatch();
    writer.end();
    const Read read = readText(writer.lines());
    EXPECT_EQ(read.Problem, "");
    ASSERT_EQ(read.Run.Clips.size(), written.size());
    // Counted rather than expected one by one, so that a broken escape gives one failure and not
    // hundreds.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < written.size(); ++i)
        differing += read.Run.Clips[i].ListedPath != written[i].ListedPath;
    EXPECT_EQ(differing, 0u) << "names that did not read back as written";
}

TEST_P(JournalCut, IsTrustedAsFarAsItIsWhole)
{
    const Cut& cut = GetParam();
    const Read read = readText(cut.change(writtenRun()));
    EXPECT_EQ(read.Run.Recorded, cut.recorded);
    // The list and the count must agree: clips of a batch that was never closed are in neither.
    EXPECT_EQ(read.Run.Clips.size(), cut.clips);
    EXPECT_EQ(read.Run.ClipCount, cut.clips);
    EXPECT_NE(read.Problem.find(cut.problem), std::string::npos) << read.Problem;
}

INSTANTIATE_TEST_SUITE_P(Journals, JournalCut, ::testing::ValuesIn(cuts), [](const auto& info) {
    std::string name;
    // GoogleTest takes only letters, digits and underscores in these names. The cast is needed
    // because isalnum is undefined for negative char values.
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// A line with its checksum, as the program writes one.
std::string signedLine(const std::string& line)
{
    // Room for eight hex digits and the closing zero. The sum covers the line without the tab and
    // newline added after it, and is padded so that it is eight digits wide.
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08lx",
                  ::crc32(0, reinterpret_cast<const Bytef*>(line.data()), static_cast<uInt>(line.size())));
    return line + "\t" + sum + "\n";
}

// Folder and name go in unescaped and every checksum holds, so whatever the reader refuses is
// refused for what the lines say. The batch and end lines each count the one clip.
std::string craftedRun(const std::string& folder, const std::string& name)
{
    return signedLine("ZavHdrInfo run journal\t2") + signedLine("run\tx\t1\ttest") +
           signedLine("folder\t" + folder + "\t7\t2") + signedLine("clip\t" + name + "\tr\tl\t7\t9\t1\t2\tnew") +
           signedLine("batch\t1") + signedLine("end\t1");
}

TEST(JournalFormat, LinesLeadingOutOfTheFolderAreDamage)
{
    const std::string folder = clipsFolder();
    ASSERT_EQ(readText(craftedRun(folder, "v.mp4")).Run.Clips.size(), 1u) << "the crafting itself is sound";
    // Names are judged after unescaping: "sub%2fv.mp4" becomes sub/v.mp4, and "v%00.mp4" holds a
    // zero byte. Folders must be absolute and free of "." and ".." steps.
    const std::pair<std::string, std::string> crafted[] = {
        {folder, "../victim/v.mp4"}, {folder, ".."},       {folder, "."},       {folder, ""},
        {folder, "sub%2fv.mp4"},     {folder, "v%00.mp4"}, {"clips/", "v.mp4"}, {folder + "../victim/", "v.mp4"},
        {folder + "./", "v.mp4"},    {"", "v.mp4"},
    };
    for (const auto& [craftedFolder, name] : crafted) {
        SCOPED_TRACE(craftedFolder + " " + name);
        const Read read = readText(craftedRun(craftedFolder, name));
        EXPECT_EQ(read.Run.Recorded, JournalRun::Record::Damaged);
        EXPECT_TRUE(read.Run.Clips.empty());
        EXPECT_NE(read.Problem.find("damaged at line"), std::string::npos);
    }
    // Elsewhere a backslash and a colon are ordinary characters in a name; on Windows the one
    // separates folders and the other names a stream within a file.
    if (onWindows()) {
        EXPECT_EQ(readText(craftedRun(folder, "sub\\v.mp4")).Run.Recorded, JournalRun::Record::Damaged);
        EXPECT_EQ(readText(craftedRun(folder, "v.mp4:stream")).Run.Recorded, JournalRun::Record::Damaged);
    }
}

TEST(JournalFormat, UndoneLinesAreReadAfterDamageToo)
{
    std::string text = writtenRun(false);
    text = text.substr(0, startOfLine(text, 9) + 10);
    // As an undo appends its line after a last line cut short.
    JournalWriter undone;
    undone.undone(1706702500, true);
    // The newline closes the cut line, which then fails alone. Without it the undone line would
    // run on from the cut one and be lost with it.
    const Read read = readText(text + "\n" + undone.lines());
    EXPECT_EQ(read.Run.Recorded, JournalRun::Record::Damaged);
    EXPECT_EQ(read.Run.Clips.size(), 2u);
    EXPECT_EQ(read.Run.Undone, 1706702500);
    EXPECT_TRUE(read.Run.UndoneCompletely);
}

// A journal of the first version: no batches, no end, no kind of identity.
TEST(JournalFormat, AFirstVersionJournalReadsAsWhole)
{
    const std::string folder = clipsFolder();
    // The dashes stand for a size and time not measured, and "00ff" is the old header in hex. The
    // last line has neither checksum nor newline, yet the run is Complete: with no batches or end
    // to go by, a cut last line is not damage in this version.
    const std::string text = signedLine("ZavHdrInfo run journal\t1") + signedLine("run\t20240131-120000\t5\twindow") +
                             signedLine("folder\t" + folder) + signedLine("clip\ta.mp4\tr\t7\t9\t-\t-\tnew") +
                             signedLine("clip\tb.zav\tk\t7\t10\t3\t4\told\t7\t11\t96\t00ff") + signedLine("undone\t6") +
                             "clip\tc.mp4\tr\t7";
    const Read read = readText(text);
    EXPECT_EQ(read.Run.Recorded, JournalRun::Record::Complete);
    EXPECT_EQ(read.Problem, "");
    ASSERT_EQ(read.Run.Clips.size(), 2u);
    EXPECT_FALSE(read.Run.Clips[0].Measured);
    EXPECT_TRUE(read.Run.Clips[0].IdentityEndures);
    EXPECT_EQ(read.Run.Clips[0].ZavPath, folder + "a.zav");
    EXPECT_EQ(read.Run.Clips[1].OldHeader, std::string("\0\xff", 2));
    EXPECT_EQ(read.Run.Undone, 6);
    EXPECT_TRUE(read.Run.UndoneCompletely);
}

// Clips the run left as they were are none of its changes: the run holds and counts only
// the others; a left line that names clips not written, or one twice, is damage.
TEST(JournalFormat, ClipsLeftAreNoneOfTheRunsChanges)
{
    // Each pair is the first clip left, counted from 0 within the run, and how many: {1, 1} leaves
    // b.mp4 out. The left lines come after the batch that holds their clips.
    const auto written = [](const std::vector<std::pair<std::size_t, std::size_t>>& left) {
        JournalWriter writer;
        writer.start("000001-20240131-120000", 1706702400, "zavhdr make");
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            writer.clip(clipsFolder(), clipIn(clipsFolder(), name, true));
        writer.closeBatch();
        for (const auto& [first, count] : left)
            writer.left(first, count);
        writer.end();
        return writer.lines();
    };
    const Read read = readText(written({{1, 1}}));
    EXPECT_EQ(read.Problem, "");
    EXPECT_EQ(read.Run.ClipCount, 2u);
    ASSERT_EQ(read.Run.Clips.size(), 2u);
    EXPECT_EQ(read.Run.Clips[0].ListedPath, clipsFolder() + "a.mp4");
    EXPECT_EQ(read.Run.Clips[1].ListedPath, clipsFolder() + "c.mp4");
    EXPECT_EQ(readText(written({{0, 3}}), JournalReader::ofSummary()).Run.ClipCount, 0u);

    // In turn: two clips from 2 reach past the last of three, 3 is already past it, clip 1 is left
    // twice, and a count of 0 names no clip.
    for (const auto& damaging : std::vector<std::vector<std::pair<std::size_t, std::size_t>>>{
             {{2, 2}}, {{3, 1}}, {{0, 2}, {1, 1}}, {{1, 0}}}) {
        const Read bad = readText(written(damaging));
        EXPECT_EQ(bad.Run.Recorded, JournalRun::Record::Damaged) << damaging.front().first;
        // How many clips survive such damage is left open; there may only never be more than were
        // written.
        EXPECT_LE(bad.Run.Clips.size(), 3u);
    }
}

// A volume number of 0 is no identity (Wine gave one, and another later): a clip an
// earlier version wrote down so is known by its size and time, as on a card whose
// numbers do not last.
TEST(JournalFormat, AnIdentityOfAnUnknownVolumeIsNone)
{
    // Only the volume is 0 here; the numbers 78 and 77 beside it are not, so it is the volume
    // alone that makes both identities none.
    const std::string text =
        signedLine("ZavHdrInfo run journal\t2") + signedLine("run\t000001-20240131-120000\t5\twindow") +
        signedLine("folder\t" + clipsFolder() + "\t0\t78") +
        signedLine("clip\ta.mp4\tr\tl\t0\t77\t12345\t1700000000\tnew") + signedLine("batch\t1") + signedLine("end\t1");
    const Read read = readText(text);
    ASSERT_EQ(read.Run.Clips.size(), 1u) << read.Problem;
    EXPECT_FALSE(read.Run.Clips[0].IdentityEndures);
    EXPECT_EQ(read.Run.Clips[0].FolderIdentity, platform::FileIdentity{});
    EXPECT_EQ(read.Run.Clips[0].ClipSize, 12345u);
}

} // namespace
} // namespace zav
