#pragma once
// A file type: a name that open dialogs and file drops filter by, its extensions and the
// Mac type and creator codes (kept as values; Linux has no use for them).

#include <string>

class FileType {
public:
    std::string Name;
    std::string Extensions;
    std::string MacType;
    std::string MacCreator;
};
