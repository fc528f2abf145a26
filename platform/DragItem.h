#pragma once
// What a drag brings to a control: a list of items, each a file or folder, a text, or
// both. The receiver walks them with NextItem, starting at the first.

#include "platform/FolderItem.h"
#include "platform/Ref.h"

#include <string>
#include <vector>

class DragItem {
  public:
    enum { ActionDefault = 0, ActionCopy = 1, ActionMove = 2, ActionLink = 3 };

    bool FolderItemAvailable() const { return current() && !current()->folder.IsNil(); }
    // The file or folder of the current item (nil when it carries none).
    Ref<::FolderItem> FolderItem() const { return current() ? current()->folder : Ref<::FolderItem>(); }
    bool TextAvailable() const { return current() && current()->hasText; }
    std::string Text() const { return current() ? current()->text : std::string(); }
    // Moves on to the next item; false when the current one was the last.
    bool NextItem() {
        if (index_ + 1 >= items_.size()) return false;
        ++index_;
        return true;
    }
    int ItemCount() const { return static_cast<int>(items_.size()); }

    // Where the drop happened, in the receiving control's coordinates.
    int DropLeft = 0, DropTop = 0;

    // --- for the layer and tests: filling the drag ------------------------------------------
    void AddFolderItem(const Ref<::FolderItem>& item) { items_.push_back({item, std::string(), false}); }
    void AddText(const std::string& text) { items_.push_back({nullptr, text, true}); }

  private:
    struct Item {
        Ref<::FolderItem> folder;
        std::string text;
        bool hasText = false;
    };
    const Item* current() const { return index_ < items_.size() ? &items_[index_] : nullptr; }
    std::vector<Item> items_;
    size_t index_ = 0;
};
