// The case-blind index of a folder against a plain model of it: a set of names,
// compared letter by letter. Names are added and removed at random, enough of them
// that the index grows, wraps around its end and moves entries back on removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "folders/CaseBlindFolders.h"

namespace zav {
namespace {

// The folder as a plain model: its names by their folded form.
class FolderModel {
  public:
    bool holds(const std::string& name) const { return names_.count(name) != 0; }
    void add(const std::string& name)
    {
        names_.insert(name);
        byFolded_[foldAsciiCase(name)].insert(name);
    }
    void remove(const std::string& name)
    {
        names_.erase(name);
        byFolded_[foldAsciiCase(name)].erase(name);
    }
    std::vector<std::string> otherCasesOf(const std::string& name) const
    {
        std::vector<std::string> others;
        if (const auto group = byFolded_.find(foldAsciiCase(name)); group != byFolded_.end())
            for (const std::string& other : group->second)
                if (other != name)
                    others.push_back("f/" + other);
        return others;
    }
    const std::set<std::string>& names() const { return names_; }

  private:
    std::set<std::string> names_;
    std::map<std::string, std::set<std::string>> byFolded_;
};

TEST(CaseBlindFolders, AgreesWithAPlainSetOfNamesThroughAddsAndRemoves)
{
    std::mt19937 random(20261214);
    // Few forms and four spellings of each ("clip7.zav", "Clip7.zav", "clip7.ZAV",
    // "Clip7.ZAV"), so that names differing only in case are common.
    const auto randomName = [&] {
        const unsigned spelling = random() % 4;
        return std::string(spelling & 1 ? "Clip" : "clip") + std::to_string(random() % 500) +
               (spelling & 2 ? ".ZAV" : ".zav");
    };
    FolderModel model;
    for (int i = 0; i < 300; ++i)
        model.add(randomName());
    int listings = 0;
    // A seed of its own keeps the run the same every time.
    CaseBlindFolders folders(
        PathRules(PathFlavour::Posix),
        [&](const std::string& folder, const auto& each) {
            EXPECT_EQ(folder, "f/");
            ++listings;
            for (const std::string& name : model.names())
                each(name);
        },
        20261214);
    for (int step = 0; step < 20000; ++step) {
        const std::string name = randomName();
        const std::string path = "f/" + name;
        const std::vector<std::string> others = model.otherCasesOf(name);
        ASSERT_EQ(folders.otherCasesOf(path), others) << "step " << step << ": " << name;
        ASSERT_EQ(folders.holdsAnyCaseOf(path), model.holds(name) || !others.empty())
            << "step " << step << ": " << name;
        std::vector<std::string> cases = others;
        if (model.holds(name))
            cases.insert(std::upper_bound(cases.begin(), cases.end(), path), path);
        ASSERT_EQ(folders.casesOf(path), cases) << "step " << step << ": " << name;
        if (!model.holds(name)) {
            ASSERT_EQ(folders.casesOfMissing(path), others) << "step " << step << ": " << name;
        }
        if (model.holds(name) && random() % 2 == 0) {
            model.remove(name);
            folders.removed(path);
        } else if (!model.holds(name)) {
            model.add(name);
            folders.added(path);
        }
    }
    // Listed at first (twice, for the names that differ only in case), then again for a
    // few forms at most, not once for each name asked about.
    EXPECT_GE(listings, 1);
    EXPECT_LE(listings, 2 + 17);
}

// Two spellings of one name whose exact hashes agree under `seed`, found among the case
// variants of a long name as anyone who knew the seed could find them.
std::pair<std::string, std::string> spellingsOfOneExactHash(std::uint64_t seed)
{
    const std::string letters = "abcdefghijklmnop";
    std::unordered_map<std::uint64_t, std::string> byExactHash;
    for (std::uint32_t upper = 0; upper < (1u << letters.size()); ++upper) {
        std::string name = letters;
        for (std::size_t at = 0; at < letters.size(); ++at)
            if ((upper >> at & 1) != 0)
                name[at] = static_cast<char>(name[at] - 'a' + 'A');
        name += ".zav_hdr";
        const auto [known, added] = byExactHash.try_emplace(nameHashesOf(name, seed).Exact, name);
        if (!added)
            return {known->second, name};
    }
    return {};
}

// A name found missing is never taken for another spelling of it on the strength of a
// matching hash: the folder's names are compared.
TEST(CaseBlindFolders, AMissingNameIsNotTakenForASpellingWithItsHash)
{
    constexpr std::uint64_t seed = 0; // any seed will do
    const auto [onDisk, asked] = spellingsOfOneExactHash(seed);
    ASSERT_FALSE(onDisk.empty());
    CaseBlindFolders folders(
        PathRules(PathFlavour::Posix), [&](const std::string&, const auto& each) { each(onDisk); }, seed);
    EXPECT_EQ(folders.casesOfMissing("f/" + asked), std::vector<std::string>{"f/" + onDisk});
    EXPECT_TRUE(folders.holdsAnyCaseOf("f/" + asked));
}

} // namespace
} // namespace zav
