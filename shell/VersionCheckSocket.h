#pragma once
// The socket of the version check, the splash window's control "VersionCheckSocket1".
// Its own handlers read the downloaded version file and offer a newer version; they use
// nothing of the splash window, so they still work when the answer comes after the
// splash window has closed.

#include "platform/HTTPSocket.h"

class VersionCheckSocket : public HTTPSocket {
  public:
    // The version file holds two lines; nothing after them is fetched.
    VersionCheckSocket() { StopAfterLines = 2; }

    // Where the running check's download appears once complete; the completion handler
    // deletes it after reading, and a failed or cancelled download never makes it.
    Ref<FolderItem> versionFile;

    void Event_DownloadComplete(const std::string& url, int httpStatus, const InternetHeaders& headers,
                                const Ref<FolderItem>& file) override;
    void Event_Error(int code) override;
};
