#pragma once
// Helpers for the tests of header generation: a folder's whole contents as a map (so a
// comparison shows at once that nothing was lost, added or changed), made from such a
// map, the make the window runs, and the expected outcome of each listed clip. The table
// of generation cases runs on every host; cases that need a host's own features are
// instantiated in its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runs/MakeHeaders.h"
#include "support/TempFolder.h"

namespace zav {

namespace fs = std::filesystem;
using O = HeaderOutcome;

// Paths are UTF-8 on every host; char8_t tells the standard library so.
inline fs::path fsPathOf(const std::string& path)
{
    return fs::path(std::u8string(path.begin(), path.end()));
}

inline std::string utf8Of(const std::u8string& text)
{
    return std::string(text.begin(), text.end());
}

// Every file and folder under the test's folder with its bytes, so that a comparison
// shows at once that nothing was lost, added or changed. Sparse giants show their size.
using FolderContents = std::map<std::string, std::string>;

inline FolderContents contentsOf(const testing::TempFolder& folder)
{
    FolderContents contents;
    const fs::path root = fsPathOf(folder.root());
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string name = utf8Of(item.path().lexically_relative(root).generic_u8string());
        if (item.is_symlink())
            contents[name] = "-> " + utf8Of(fs::read_symlink(item.path()).u8string());
        else if (item.is_directory())
            contents[name + "/"] = "";
        else if (!item.is_regular_file())
            contents[name] = "<not a plain file>";
        else if (item.file_size() > (1u << 20))
            contents[name] = "<" + std::to_string(item.file_size()) + " bytes>";
        else
            contents[name] = folder.read(name);
    }
    return contents;
}

// A name ending in '/' is a folder; contents starting "-> " make a symbolic link.
inline void make(const testing::TempFolder& folder, const FolderContents& contents)
{
    for (const auto& [name, bytes] : contents) {
        if (bytes.starts_with("-> "))
            fs::create_symlink(fsPathOf(bytes.substr(3)), fsPathOf(folder.path(name)));
        else if (name.ends_with('/'))
            folder.makeFolder(name.substr(0, name.size() - 1));
        else
            folder.write(name, bytes);
    }
}

struct Listed {
    std::string name;
    std::string sizeText;
};

inline std::vector<TMediaEntry> entriesIn(const testing::TempFolder& folder, const std::vector<Listed>& listed)
{
    std::vector<TMediaEntry> entries;
    for (const Listed& l : listed)
        entries.push_back({folder.path(l.name), l.sizeText});
    return entries;
}

// The results of a run of make over the entries, as the window's button runs it: journaled
// unless `kind` says otherwise. Its journal, where it keeps one, is the test's own.
inline std::vector<HeaderResult> madeHeaders(const std::vector<TMediaEntry>& entries,
                                             MakeRunKind kind = MakeRunKind::Journaled)
{
    const MadeHeaders made = MakeHeaders(entries, kind, "test");
    EXPECT_FALSE(made.JournalError) << made.JournalError.message();
    return made.Results;
}

struct Expected {
    HeaderOutcome outcome;
    bool renamed;
    std::errc error = std::errc{};
};

inline void expectResults(const std::vector<HeaderResult>& results, const std::vector<Expected>& expected,
                          const std::string& run)
{
    ASSERT_EQ(results.size(), expected.size()) << run;
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(run + " entry " + std::to_string(i) + " " + results[i].ClipPath);
        EXPECT_EQ(results[i].Outcome, expected[i].outcome);
        EXPECT_EQ(results[i].Renamed, expected[i].renamed);
        if (expected[i].error == std::errc{})
            EXPECT_FALSE(results[i].Error) << results[i].Error.message();
        else
            EXPECT_TRUE(results[i].Error == expected[i].error) << results[i].Error.message();
    }
}

inline const std::string oldHeaderOf120Bytes = [] {
    std::string bytes;
    for (int i = 0; i < 120; ++i)
        bytes += static_cast<char>(0x80 + i);
    return bytes;
}();

struct GenerationCase {
    const char* name;
    FolderContents before;
    std::vector<Listed> listed;
    std::vector<Expected> expected;
    FolderContents after;

    friend void PrintTo(const GenerationCase& c, std::ostream* os) { *os << c.name; }
};

class Generation : public ::testing::TestWithParam<GenerationCase> {};

} // namespace zav
