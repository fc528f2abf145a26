#pragma once
// The one check for text that ends up in a budget file. The files separate cells with
// "@@@", link records with "###" and rows with line breaks, and names become parts of
// file names: text that would shift or split the fields of its file, or a name whose file
// name the file system cannot hold, is refused at entry, and the old text is kept.

#include <string>
#include <vector>

enum class StoredTextKind {
    Cell,  // a name, amount, description, memo, category note or link field: one line
    Note,  // the notes of a budget: several lines (their breaks are stored as "@@@")
};

// "" when the text can be stored; otherwise the plain message that says why not.
std::string StoredTextRefusal(const std::string& text, StoredTextKind kind = StoredTextKind::Cell);
// As StoredTextRefusal, and each of the file names the name becomes part of must fit.
std::string StoredNameRefusal(const std::string& name, const std::vector<std::string>& fileNames);

// Show the refusal, if there is one; true when the text can be stored.
bool AcceptStoredText(const std::string& text, StoredTextKind kind = StoredTextKind::Cell);
bool AcceptStoredName(const std::string& name, const std::vector<std::string>& fileNames);

// Whether a file of this name can exist in a folder (the file system's name limit).
bool FileNameFits(const std::string& fileName);

// Appends a cell to the line of a file. A cell that still holds a separator or a line
// break is stored with the separator broken up and the break made a blank, so that the
// file keeps its shape.
void AppendStorableCell(std::string& line, const std::string& text);
