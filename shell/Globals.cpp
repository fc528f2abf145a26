/*
 * Holds the page-setup string, which starts empty on every run.
 */
#include "shell/Globals.h"

namespace Globals {
std::string ps;
}
