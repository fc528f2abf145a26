#pragma once
// One remembered window: the title it belongs to and the bounds of its content area, in
// screen pixels, as the window reports and accepts them.

#include <cstdint>
#include <string>

class windowSpecsClass {
  public:
    std::string theName;
    int32_t theLeft = 0;
    int32_t theTop = 0;
    int32_t theWidth = 0;
    int32_t theHeight = 0;
};
