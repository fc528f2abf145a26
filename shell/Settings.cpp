#include "shell/Settings.h"

namespace Settings {
std::string& SupportURL() {
    static std::string url = PENNYLOFT_SUPPORT_URL;
    return url;
}
std::string& VersionURL() {
    static std::string url = PENNYLOFT_VERSION_URL;
    return url;
}
std::string& DownloadURL() {
    static std::string url = PENNYLOFT_DOWNLOAD_URL;
    return url;
}
} // namespace Settings
