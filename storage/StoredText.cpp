#include "storage/StoredText.h"

#include "platform/Interaction.h"

namespace {
constexpr size_t kMaxFileNameBytes = 255;

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos || text.find("\u2028") != std::string::npos ||
           text.find("\u2029") != std::string::npos;
}
} // namespace

std::string StoredTextRefusal(const std::string& text, StoredTextKind kind) {
    if (kind == StoredTextKind::Note) {
        if (text.find("@@@") != std::string::npos)
            return "Notes cannot contain \"@@@\", because Pennyloft stores line breaks that way. "
                   "The notes were not saved; please remove \"@@@\".";
        return "";
    }
    if (text.find("@@@") != std::string::npos || text.find("###") != std::string::npos || HasLineBreak(text))
        return "This text cannot contain \"@@@\", \"###\" or a line break, because Pennyloft uses them to "
               "separate what it stores. The previous text was kept.";
    return "";
}

std::string StoredNameRefusal(const std::string& name, const std::vector<std::string>& fileNames) {
    if (auto refusal = StoredTextRefusal(name); !refusal.empty()) return refusal;
    for (const auto& fileName : fileNames)
        if (!FileNameFits(fileName))
            return "That name is too long to be stored. Please enter a shorter name.";
    return "";
}

bool AcceptStoredText(const std::string& text, StoredTextKind kind) {
    auto refusal = StoredTextRefusal(text, kind);
    if (!refusal.empty()) MsgBox(refusal);
    return refusal.empty();
}

bool AcceptStoredName(const std::string& name, const std::vector<std::string>& fileNames) {
    auto refusal = StoredNameRefusal(name, fileNames);
    if (!refusal.empty()) MsgBox(refusal);
    return refusal.empty();
}

bool FileNameFits(const std::string& fileName) { return fileName.size() <= kMaxFileNameBytes; }

void AppendStorableCell(std::string& out, const std::string& text) {
    if (text.find_first_of("@\r\n\xE2") == std::string::npos) {
        out += text;
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "@@@") == 0) {
            out += "@@ @";
            i += 2;
        } else if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += ' ';
        } else if (text.compare(i, 3, "\u2028") == 0 || text.compare(i, 3, "\u2029") == 0) {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
}
