#pragma once

namespace smartWindowsGlobals {
void getWindowSpecs();
}
