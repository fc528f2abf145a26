#include "shell/VersionCheck.h"

namespace VersionCheck {
void doVersionCheck(const std::string& address) {
    // The download needs the splash window's socket, which the program does not have yet;
    // until then a start simply checks nothing.
    (void)address;
}
} // namespace VersionCheck
