/*
 * Builds the program's three file types, each with its own name, extension list and Mac type and
 * the same creator code.
 */
#include "shell/FileTypes1.h"

namespace FileTypes1 {
Ref<FileType> pText;
Ref<FileType> pCommaSeparatedValues;
Ref<FileType> pAll;

namespace {
Ref<FileType> Make(const char* name, const char* extensions, const char* macType) {
    auto type = New<FileType>();
    type->Name = name;
    type->Extensions = extensions;
    type->MacType = macType;
    type->MacCreator = "????";
    return type;
}
} // namespace

// Must run before anything reads pText, pCommaSeparatedValues or pAll; start-up calls it first for
// that reason.
void _Initialize() {
    pText = Make("text", "txt, csv", "TEXT");
    pCommaSeparatedValues = Make("comma-separated-values", "csv, txt", "????");
    pAll = Make("all", "", "????");
}
} // namespace FileTypes1
