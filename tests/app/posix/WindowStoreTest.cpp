// The window when the settings store, a file under XDG_CONFIG_HOME on this host, cannot
// be written: each write is reported, and the window goes on; or cannot be read at
// start-up: it is passed over without a word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../WindowTesting.h"
#include "app/fmMain.h"

namespace zav {
namespace {

using widgets::TListItem;

class WindowStore : public testing::WindowTest {};

TEST_F(WindowStore, AStoreThatCannotBeWrittenIsReportedAndTheWindowGoesOn)
{
    const std::string clip = folder.write("clips/a.zav", "a");
    folder.write("not-a-folder", "");
    ::setenv("XDG_CONFIG_HOME", folder.path("not-a-folder/config").c_str(), 1);
    TForm1 form(",");
    EXPECT_TRUE(messages().empty()) << "no store is read as an empty one";

    willChoose({clip});
    form.Button3.Click();
    EXPECT_EQ(messages(), std::vector{error("Failed to set data for 'InitDirectory'")});
    ASSERT_EQ(form.ListView1.ItemCount(), 1);
    EXPECT_EQ(form.ListView1.Item(0), (TListItem{clip, {"1"}}));

    willCancel();
    form.Button1.Click();
    form.Button2.Click();
    EXPECT_EQ(messages(), (std::vector{error("Failed to set data for 'InitDirectory'"),
                                       error("Failed to set data for 'InitDirectory'"), plain("잘 만들었네요")}));
}

TEST_F(WindowStore, AStoreThatCannotBeReadIsPassedOverAtStartUp)
{
    // A folder where the store's file belongs: reading it fails, as for a file without read permission.
    std::filesystem::create_directories(folder.configHome() + "/ZavHdrInfo/registry.reg");
    TForm1 form(",");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(form.OpenDialog1.InitialDir, "") << "the dialog starts in its own default folder";
}

} // namespace
} // namespace zav
