/*
 * Runs the inspect command on small headers made in a temporary folder and compares its exit
 * status, standard output and standard error with exact text. A test writes its files first and
 * then runs zavhdr inside that folder, so the relative names come back in the output as they were
 * typed. The size given to headerFileBytes counts the 96 bytes of the header itself, so the size
 * shown for the clip is 96 less. Runs with --json are parsed and checked field by field.
 */
#include <gtest/gtest.h>

#include "cli/RunZavhdr.h"
#include "header/HeaderBytes.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::headerFileBytes;
using testing::runZavhdr;

TEST(Inspect, ShowsTheWindowsLinesForEachHeader)
{
    testing::TempFolder folder;
    folder.write("a.zav_hdr", headerFileBytes(1096, "a"));
    folder.writeSparse("a.zav", 1000);
    // 1234663 - 96 = 1234567, which needs two separators. The title is 가나 in its two-byte Korean
    // encoding and must come out as UTF-8. No m.zav is written, so the line says that the clip is
    // absent instead of giving its size.
    folder.write("m.zav_hdr", headerFileBytes(1234663, "\xB0\xA1\xB3\xAA"));
    const auto run = runZavhdr({"inspect", "a.zav_hdr", "m.zav_hdr"}, folder.root());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "파일명 : a.zav_hdr\n"
                       "사이즈 : 1,000   (.zav파일 : 1,000) Bytes\n"
                       "타이틀 : a\n"
                       "\n"
                       "파일명 : m.zav_hdr\n"
                       "사이즈 : 1,234,567   (.zav파일 없음) Bytes\n"
                       "타이틀 : 가나\n");
    // The absent m.zav is told in the lines alone; it is not an error and leaves the status at 0.
    EXPECT_EQ(run.Err, "");
}

TEST(Inspect, NamesEachHeaderItCannotReadAndGoesOn)
{
    testing::TempFolder folder;
    folder.write("a.zav_hdr", headerFileBytes(96, "a"));
    // 37 bytes is one short of the 38 that reading needs, which puts this file right at the limit.
    folder.write("short.zav_hdr", headerFileBytes(96, "s").substr(0, 37));
    folder.makeFolder("folder.zav_hdr");
    folder.write("z.zav_hdr", headerFileBytes(96, "z"));
    const auto run = runZavhdr(
        {"inspect", "a.zav_hdr", "missing.zav_hdr", "short.zav_hdr", "folder.zav_hdr", "z.zav_hdr"}, folder.root());
    EXPECT_EQ(run.Status, 1);
    // The blank line only separates headers that were read, so the three failures between a and z
    // add no gap of their own.
    EXPECT_EQ(run.Out, "파일명 : a.zav_hdr\n사이즈 : 0   (.zav파일 없음) Bytes\n타이틀 : a\n\n"
                       "파일명 : z.zav_hdr\n사이즈 : 0   (.zav파일 없음) Bytes\n타이틀 : z\n");
    EXPECT_EQ(run.Err,
              "zavhdr: missing.zav_hdr: no such file or folder\n"
              "zavhdr: short.zav_hdr: 37 bytes; a header is 96, and at least its first 38 are needed to read it\n"
              "zavhdr: folder.zav_hdr: cannot read the header: Is a directory\n");
}

// A crafted header must not be able to drive the user's terminal; JSON keeps the text exact.
TEST(Inspect, ControlCharactersAreEscapedInTextAndExactInJson)
{
    testing::TempFolder folder;
    const std::string header = "c\xC2\x9B.zav_hdr"; // U+009B, a C1 control some terminals obey
    // The title holds an escape, a carriage return, a line feed and a delete. The text output must
    // spell them out as \x1b, \x0d, \x0a and \x7f, or the title would break its own line.
    folder.write(header, headerFileBytes(96, "\x1B[2Jx\r\n\x7F"));
    const auto text = runZavhdr({"inspect", header}, folder.root());
    EXPECT_EQ(text.Status, 0);
    EXPECT_EQ(text.Out, "파일명 : c\\u009b.zav_hdr\n"
                        "사이즈 : 0   (.zav파일 없음) Bytes\n"
                        "타이틀 : \\x1b[2Jx\\x0d\\x0a\\x7f\n");

    const auto json = runZavhdr({"inspect", "--json", header}, folder.root());
    EXPECT_EQ(json.Status, 0);
    const auto document = testing::parsedJson(json.Out);
    EXPECT_EQ(document.at(0).at("title"), "\x1B[2Jx\r\n\x7F");
    // The display lines inside the JSON carry the raw name too; the escaping belongs to the text
    // output alone.
    EXPECT_EQ(document.at(0).at("lines").at(0), "파일명 : " + header);
}

TEST(Inspect, JsonCarriesEachHeaderWithItsFigures)
{
    testing::TempFolder folder;
    folder.write("a.zav_hdr", headerFileBytes(1096, "a"));
    folder.writeSparse("a.zav", 1000);
    // A recorded size of 95 is below the 96 bytes of a header, so taking 96 away goes below zero
    // in 32 unsigned bits.
    folder.write("w.zav_hdr", headerFileBytes(95, "w"));
    folder.write("short.zav_hdr", "tiny");
    const auto run = runZavhdr({"inspect", "--json", "a.zav_hdr", "w.zav_hdr", "short.zav_hdr"}, folder.root());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "zavhdr: short.zav_hdr: 4 bytes; a header is 96, and at least its first 38 are needed to read it\n");
    const auto document = testing::parsedJson(run.Out);
    // This must stop the test on a wrong count, because indexing a const JSON array past its end
    // is undefined.
    ASSERT_EQ(document.size(), 3u);

    const auto& a = document[0];
    EXPECT_EQ(a.at("path"), "a.zav_hdr");
    EXPECT_EQ(a.at("outcome"), "read");
    EXPECT_EQ(a.at("recorded_size"), 1096);
    EXPECT_EQ(a.at("recorded_clip_size"), 1000);
    EXPECT_EQ(a.at("clip"), "a.zav");
    EXPECT_EQ(a.at("clip_size"), 1000);
    EXPECT_EQ(a.at("title"), "a");
    EXPECT_EQ(a.at("lines"),
              nlohmann::json({"파일명 : a.zav_hdr", "사이즈 : 1,000   (.zav파일 : 1,000) Bytes", "타이틀 : a"}));

    EXPECT_EQ(document[1].at("recorded_clip_size"), 4294967295u); // 95 - 96 wraps, as the window shows it
    EXPECT_EQ(document[1].at("clip_size"), 0);

    EXPECT_EQ(document[2].at("path"), "short.zav_hdr");
    EXPECT_EQ(document[2].at("outcome"), "too-short");
    // An unreadable header still has its place in the array, in the order of the arguments, but
    // has no lines to give.
    EXPECT_FALSE(document[2].contains("lines"));
}

// A clip or a file of 96 random bytes shows what it holds where a header's fields would
// be, and is said to be no header, as verify says it, failing the run.
TEST(Inspect, AFileWhoseFixedBytesAreNotAHeadersIsSaidToBeNone)
{
    testing::TempFolder folder;
    // The recorded size is 103, so the block printed for this file shows 103 - 96 = 7.
    std::string random = headerFileBytes(96 + 7, "r");
    random[5] = '\x42';
    folder.write("random.bin", random);
    std::string tail = headerFileBytes(96, "t");
    // Offset 95 is the last byte of a header, so the check has to run to the very end to find this
    // one.
    tail[95] = '\x07';
    folder.write("tail.zav_hdr", tail);
    folder.write("holiday.mp4", "\x20\0\0\0ftypisom" + std::string(300, '\x01'));
    // 60 bytes lies between the 38 needed for reading and the 96 of a whole header, so the message
    // differs from that for a file of 37 bytes.
    folder.write("cut.zav_hdr", headerFileBytes(96, "c").substr(0, 60));
    folder.write("good.zav_hdr", headerFileBytes(96, "g"));
    const auto run = runZavhdr({"inspect", "random.bin", "tail.zav_hdr", "holiday.mp4", "cut.zav_hdr", "good.zav_hdr"},
                               folder.root());
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "zavhdr: random.bin: not a header: its fixed bytes are wrong (from offset 5)\n"
                       "zavhdr: tail.zav_hdr: not a header: its fixed bytes are wrong (from offset 95)\n"
                       "zavhdr: holiday.mp4: not a header: its fixed bytes are wrong (from offset 4)\n"
                       "zavhdr: cut.zav_hdr: not a whole header: 60 bytes, not 96\n");
    EXPECT_NE(run.Out.find("파일명 : random.bin\n사이즈 : 7   (.zav파일 없음) Bytes\n타이틀 : r\n"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("파일명 : holiday.mp4\n"), std::string::npos) << run.Out;
    // The good header comes last, which shows that the four bad files before it did not stop the
    // run.
    EXPECT_TRUE(run.Out.ends_with("파일명 : good.zav_hdr\n사이즈 : 0   (.zav파일 없음) Bytes\n타이틀 : g\n"))
        << run.Out;

    const auto json = runZavhdr({"inspect", "--json", "random.bin", "cut.zav_hdr", "good.zav_hdr"}, folder.root());
    EXPECT_EQ(json.Status, 1);
    const auto document = testing::parsedJson(json.Out);
    ASSERT_EQ(document.size(), 3u);
    EXPECT_EQ(document[0].at("outcome"), "problem");
    EXPECT_EQ(document[0].at("problems"), nlohmann::json({"wrong-fixed-bytes"}));
    EXPECT_EQ(document[0].at("fixed_bytes_wrong_from"), 5);
    EXPECT_EQ(document[0].at("title"), "r");
    EXPECT_EQ(document[1].at("problems"), nlohmann::json({"header-too-short"}));
    EXPECT_EQ(document[1].at("length"), 60);
    EXPECT_EQ(document[2].at("outcome"), "read");
    EXPECT_FALSE(document[2].contains("problems"));
}

} // namespace
} // namespace zav
