/*
 * Handles the version check's two outcomes. A finished download is read, and if it names a newer
 * version, the offer window is filled and shown modally. A connection error is reported in a
 * message box.
 */
#include "shell/VersionCheckSocket.h"

#include "platform/Interaction.h"
#include "shell/VersionCheck.h"
#include "shell/newVersionWindow.h"

void VersionCheckSocket::Event_DownloadComplete(const std::string&, int, const InternetHeaders&,
                                                const Ref<FolderItem>& file) {
    if (!file) return;
    versionFile = nullptr;
    if (!VersionCheck::readVersionFile(file)) return;
    // A file that reads but names no newer version ends the check without a word.
    if (!VersionCheck::isNewer(VersionCheck::theVersionString)) return;
    auto offer = newVersionWindow();
    offer->StaticText1->SetText("There is a newer version of " + VersionCheck::theAppName +
                                " available. Would you like to download it now?");
    offer->ShowModal();
}

void VersionCheckSocket::Event_Error(int) {
    versionFile = nullptr;
    MsgBox("Could not connect to server for version check.");
}
