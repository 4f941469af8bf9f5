// Which file a name stands for whatever its case: the file of that very name, or else the
// first by its bytes of those that differ from it only in ASCII case; the folder is
// listed only when a look has found nothing at the name itself.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "folders/InAnyCase.h"

namespace zav {
namespace {

enum class Look { Found, Nothing, Failed };

TEST(InAnyCase, TheNameItselfOrElseTheFirstOfAnotherCase)
{
    struct Case {
        const char* name;
        std::set<std::string> folder; // the names in "f/"
        bool failedLook;              // the look at the name itself fails
        std::string wanted, taken;
        bool listed; // whether the folder was listed
    };
    const Case cases[] = {
        {"ItselfWithoutAListing", {"x.zav_hdr", "X.ZAV_HDR"}, false, "x.zav_hdr", "x.zav_hdr", false},
        {"TheFirstByItsBytes", {"x.Zav_hdr", "X.zav_hdr", "x.ZAV_HDR"}, false, "x.zav_hdr", "X.zav_hdr", true},
        {"NoneOfAnotherCase", {"y.zav_hdr"}, false, "x.zav_hdr", "x.zav_hdr", true},
        {"OnlyAsciiLettersFold", {"\xC3\x89.zav_hdr"}, false, "\xC3\xA9.zav_hdr", "\xC3\xA9.zav_hdr", true},
        {"AFailedLookIsNoProofOfNothing", {"X.ZAV_HDR"}, true, "x.zav_hdr", "x.zav_hdr", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t listings = 0;
        CaseBlindFolders folders(PathRules(PathFlavour::Posix), [&](const std::string& folder, const auto& each) {
            EXPECT_EQ(folder, "f/");
            ++listings;
            for (const std::string& name : c.folder)
                each(name);
        });
        std::vector<std::string> looked;
        std::string path = "f/" + c.wanted;
        const Look found = lookInAnyCase(
            folders, path,
            [&](const std::string& at) {
                looked.push_back(at);
                if (c.failedLook)
                    return Look::Failed;
                return c.folder.count(at.substr(2)) != 0 ? Look::Found : Look::Nothing;
            },
            [](Look look) { return look == Look::Nothing; });
        EXPECT_EQ(path, "f/" + c.taken);
        EXPECT_EQ(looked.back(), path) << "what was found is what was looked at last";
        EXPECT_EQ(found == Look::Found, c.folder.count(c.taken) != 0 && !c.failedLook);
        EXPECT_EQ(listings != 0, c.listed);
    }
}

// A name another has taken is passed over, even the wanted one itself; of the rest, the
// first by its bytes is chosen, in whatever order they come.
TEST(InAnyCase, ANameNotToBeTakenIsPassedOver)
{
    const std::vector<std::string> names = {"a.zav_hdr", "A.zav_hdr", "b.zav_hdr", "A.ZAV_HDR"};
    const auto notTaken = [](const std::string& name) { return name != "a.zav_hdr"; };
    const std::string* chosen = chooseInAnyCase("a.zav_hdr", names, notTaken);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(*chosen, "A.ZAV_HDR");
    EXPECT_EQ(chooseInAnyCase("a.zav_hdr", {"a.zav_hdr", "b.zav_hdr"}, notTaken), nullptr);
}

} // namespace
} // namespace zav
