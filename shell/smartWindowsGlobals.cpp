#include "shell/smartWindowsGlobals.h"

namespace smartWindowsGlobals {
void getWindowSpecs() {}
}
