#pragma once
// The file types the program knows. Only "all" is referred to (by name): the links
// list takes dropped files of it and the add-link dialog filters by it.

#include "platform/FileType.h"
#include "platform/Ref.h"

namespace FileTypes1 {
extern Ref<FileType> pText;
extern Ref<FileType> pCommaSeparatedValues;
extern Ref<FileType> pAll;
void _Initialize();
} // namespace FileTypes1
