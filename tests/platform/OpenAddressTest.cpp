#include "ScriptedResponder.h"

#include "platform/FolderItem.h"
#include "platform/Interaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An address or a file that the desktop cannot open is reported by the seam itself, so
// that every caller tells the user, naming what was not opened.
TEST(OpenAddress, WhatTheDesktopCannotOpenIsNamedInOneMessage) {
    const std::string url = "https://www.example.com/a b", file = "/nowhere/User's Guide.pdf";
    EXPECT_TRUE(ShowURL(url));
    EXPECT_TRUE(New<FolderItem>(file)->Launch());
    EXPECT_TRUE(Script().messages.empty());

    Script().desktopOpens = false;
    EXPECT_FALSE(ShowURL(url));
    EXPECT_FALSE(New<FolderItem>(file)->Launch());
    EXPECT_EQ(Script().urls, (std::vector<std::string>{url, url}));
    EXPECT_EQ(Script().launched, (std::vector<std::string>{file, file}));
    ASSERT_EQ(Script().messages.size(), 2u);
    EXPECT_NE(Script().messages[0].message.find("\"" + url + "\""), std::string::npos);
    EXPECT_NE(Script().messages[1].message.find("\"" + file + "\""), std::string::npos);
}
