/*
 * Each setting is a function-local string, set from its build-time macro on the first call and
 * returned by reference. Anything assigned through that reference lasts for the rest of the run.
 */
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
std::string& Version() {
    static std::string version = PENNYLOFT_VERSION;
    return version;
}
std::string& PublisherLine() {
    static std::string line = PENNYLOFT_PUBLISHER_LINE;
    return line;
}
} // namespace Settings
