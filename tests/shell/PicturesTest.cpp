/*
 * Tests of the picture accessors, which load each image from the resources folder by its exact
 * file name. A missing file gives an empty result and is tried again on the next call, while a
 * loaded picture is kept and shared by every later call. Landscape's text is read once for the
 * whole run. Install copies a built resource into the resources folder under any chosen name, so a
 * test controls exactly which files are present.
 */
#include "TestEnvironment.h"

#include "shell/Pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Overwriting lets one built file be placed under a wrong name and later under the right one
// without removing it first.
void Install(const std::string& builtName, const std::string& as) {
    fs::copy_file(TestEnv::BuiltResource(builtName), TestEnv::ResourcesDir() + "/" + as, fs::copy_options::overwrite_existing);
}
} // namespace

TEST(Pictures, EveryPictureLoadsFromItsExactFileName) {
    TestEnv::InstallBuiltResources();
    // Guards the rest of the test: with an empty folder every accessor would fail for a reason
    // unrelated to its file name.
    EXPECT_EQ(fs::directory_iterator(TestEnv::ResourcesDir()) == fs::directory_iterator(), false);
    Ref<Picture> (*all[])() = {ActionMenuButton, AddButton, DeleteButton, HelpButton, RemoveButton, PrintCenter,
                               AddGroup, adddelbar, DeleteGroup, bottomLeopard2, btnShad2, chart32, chart20,
                               greenPlus, greenEdit, greenMinus, greenAllot, chartBig, web16, user, pc1, pc2, pc3,
                               pc4, pc5, pc6, pc7, pc8, pc9, pc10, pc11, pc12, pc13, pc14, pc15, pc16, pc17, pc18,
                               pc19, pc20, greyMinus, greyPlus, chartSheild3, chartSheild80, chartSheild128};
    // Keeps the list complete; adding or dropping an accessor changes this count of 45.
    EXPECT_EQ(std::size(all), 45u);
    for (auto accessor : all) EXPECT_TRUE(accessor());
}

// The wrong names differ from the right ones only by the extension (.tif against .tiff), the case
// of the first letter or a space, so the lookup must match names exactly.
TEST(Pictures, NameQuirksAreKept) {
    // Each picture under a wrong spelling of its name: none of them loads.
    Install("pc2.tiff", "pc2.tif");
    Install("DeleteButton.tiff", "DeleteButton.tif");
    Install("actionMenuButton.tif", "ActionMenuButton.tif");
    Install("Print Center.png", "PrintCenter.png");
    EXPECT_FALSE(pc2());
    EXPECT_FALSE(DeleteButton());
    EXPECT_FALSE(ActionMenuButton());
    EXPECT_FALSE(PrintCenter());
    // Under the right one they do.
    Install("pc2.tiff", "pc2.tiff");
    Install("DeleteButton.tiff", "DeleteButton.tiff");
    Install("actionMenuButton.tif", "actionMenuButton.tif");
    Install("Print Center.png", "Print Center.png");
    // These succeed after the failures above, so a failed load is not remembered.
    EXPECT_TRUE(pc2());
    EXPECT_TRUE(DeleteButton());
    EXPECT_TRUE(ActionMenuButton());
    EXPECT_TRUE(PrintCenter());
}

TEST(Pictures, MissingPictureIsTriedAgainAndLoadedPictureIsShared) {
    EXPECT_FALSE(chart20());
    Install("chart20.png", "chart20.png");
    auto first = chart20();
    ASSERT_TRUE(first);
    // Every user shares one picture, and it is never read again.
    fs::remove(TestEnv::ResourcesDir() + "/chart20.png");
    // Equality of the shared references shows the second call returned the kept picture rather
    // than reading the now removed file.
    EXPECT_TRUE(chart20() == first);
}

TEST(Pictures, LandscapeIsReadOnce) {
    EXPECT_EQ(Landscape(), "");
    Install("Landscape", "Landscape");
    EXPECT_EQ(Landscape(), "");  // the first call decided for the whole run
}

TEST(Pictures, LandscapeHoldsALandscapePageSetup) {
    Install("Landscape", "Landscape");
    EXPECT_NE(Landscape().find("orientation=landscape"), std::string::npos);
}
