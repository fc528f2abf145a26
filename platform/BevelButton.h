#pragma once
// A bevel button: a caption and an optional icon. A plain button (ButtonType 0) only
// raises Action; a toggle button (1) flips Value with each press; a sticky one (2) goes
// down on the first press and stays there.

#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/Picture.h"
#include "platform/TextStyle.h"

#include <string>

class BevelButton : public Control, public TextStyle {
  public:
    enum { TypeButton = 0, TypeToggle = 1, TypeSticky = 2 };

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    Ref<Picture> Icon() const { return icon_; }
    void SetIcon(const Ref<Picture>& icon);
    int ButtonType() const { return type_; }
    void SetButtonType(int type);
    // Down (true) or up; only toggle and sticky buttons stay down.
    bool Value() const { return value_; }
    void SetValue(bool down);
    Color TextColor() const { return textColor_; }
    void SetTextColor(const Color& c);
    bool HasBackColor() const { return hasBackColor_; }
    Color BackColor() const { return backColor_; }
    void SetBackColor(bool has, const Color& c);

    // Design settings of the button's look that our drawing leaves to the style: kept
    // as values.
    int CaptionAlign = 3, CaptionPlacement = 1, CaptionDelta = 0, Bevel = 0, MenuValue = 0, IconAlign = 0,
        IconDX = 0, IconDY = 0;

    Event<void()> Action;

    // Presses the button as a click does: nothing happens while it is disabled.
    void Push();

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    void Pressed();
    void TextStyleChanged() override { SyncWidget(); }

    std::string caption_;
    Ref<Picture> icon_;
    int type_ = TypeButton;
    bool value_ = false, hasBackColor_ = false;
    Color textColor_{0, 0, 0}, backColor_{0, 0, 0};
};
