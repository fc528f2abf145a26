#pragma once
// The open-file dialog and the select-folder dialog. Each is set up, then ShowModal waits
// for the person and returns the chosen item, or nil when the dialog was cancelled.

#include "platform/FileType.h"
#include "platform/FolderItem.h"
#include "platform/Interaction.h"
#include "platform/Ref.h"

#include <string>

class FileDialogBase {
  public:
    std::string Title;
    std::string PromptText;
    std::string ActionButtonCaption;
    // Where the dialog starts; nil: the desktop's choice.
    Ref<FolderItem> InitialDirectory;

  protected:
    FileDialogBase() = default;
    ~FileDialogBase() = default;
    Ref<FolderItem> Ask(FileDialogRequest::Kind kind, const Ref<FileType>& filter) const;
};

class OpenDialog : public FileDialogBase {
  public:
    // The files offered; nil, or a type without extensions (such as "all"), offers every file.
    Ref<FileType> Filter;
    Ref<FolderItem> ShowModal() const;
};

class SelectFolderDialog : public FileDialogBase {
  public:
    Ref<FolderItem> ShowModal() const;
};

// An open dialog with its defaults, filtered by `filter`.
Ref<FolderItem> GetOpenFolderItem(const Ref<FileType>& filter);
// A select-folder dialog with its defaults.
Ref<FolderItem> SelectFolder();
