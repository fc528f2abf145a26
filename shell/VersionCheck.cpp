#include "shell/VersionCheck.h"

#include "platform/FolderItem.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "shell/Settings.h"
#include "shell/SplashWindow.h"
#include "shell/VersionCheckSocket.h"

namespace {
std::string UniqueSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    Random random;
    std::string suffix;
    for (int i = 0; i < 12; ++i)
        suffix += letters[random.InRange(0, 35)];
    return suffix;
}
} // namespace

namespace VersionCheck {
std::string theAppName;
std::string theVersionString;

void doVersionCheck(const std::string& address) {
    // The address setting wins: the splash window passes the same one. A build with no
    // address (configured with an empty PENNYLOFT_VERSION_URL) asks no server at all.
    (void)address;
    if (Settings::VersionURL().empty()) return;
    // A new name each time, never a fixed one in the shared temporary folder where another
    // copy or another user could have put a file or a link of their own. Nothing is made
    // under it while the download runs: the socket puts the file there once it is complete,
    // and the completion handler deletes it right after reading, so no run, not even one
    // that is killed half-way, leaves a version file behind.
    Ref<FolderItem> file = SpecialFolder::Temporary()->Child("Pennyloft Version " + UniqueSuffix());
    auto socket = SplashWindow()->Find<VersionCheckSocket>("VersionCheckSocket1");
    socket->versionFile = file;
    socket->Get(Settings::VersionURL(), file);
}

std::string normalisedVersion(const std::string& version) {
    std::string digits = ReplaceAll(version, ".", "");
    if (Len(digits) == 2) digits += "0";
    if (Len(digits) == 1) digits += "00";
    return digits;
}

bool readVersionFile(const Ref<FolderItem>& file) {
    Ref<TextInputStream> in = file->OpenAsTextFile();
    // The whole text is in memory now; the file goes before any offer waits on the user.
    file->Delete();
    if (!in) return false;
    theAppName = in->ReadLine();
    theVersionString = in->ReadLine();
    in->Close();
    return true;
}

bool isNewer(const std::string& published) {
    return Val(normalisedVersion(Settings::Version())) < Val(normalisedVersion(published));
}
} // namespace VersionCheck
