/*
 * Copies a dialog's settings into a FileDialogRequest and hands it to the current responder, whose
 * answer, a chosen item or nil, comes back unchanged.
 */
#include "platform/FileDialogs.h"

Ref<FolderItem> FileDialogBase::Ask(FileDialogRequest::Kind kind, const Ref<FileType>& filter) const {
    FileDialogRequest request;
    request.kind = kind;
    request.title = Title;
    request.prompt = PromptText;
    request.actionCaption = ActionButtonCaption;
    // With no InitialDirectory the request's folder stays unset.
    if (InitialDirectory) request.initialFolder = InitialDirectory->NativePath();
    request.filter = filter;
    return CurrentResponder().ChooseFile(request);
}

Ref<FolderItem> OpenDialog::ShowModal() const {
    return Ask(FileDialogRequest::OpenFile, Filter);
}

Ref<FolderItem> SelectFolderDialog::ShowModal() const {
    // A folder choice is never filtered by file type.
    return Ask(FileDialogRequest::SelectFolder, nullptr);
}

Ref<FolderItem> GetOpenFolderItem(const Ref<FileType>& filter) {
    OpenDialog dialog;
    dialog.Filter = filter;
    return dialog.ShowModal();
}

Ref<FolderItem> SelectFolder() {
    return SelectFolderDialog().ShowModal();
}
