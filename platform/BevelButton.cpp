/*
 * Keeps a bevel button's caption, icon, type, value and colours in fields, and copies them all
 * onto a Qt push button whenever any of them changes. A press, from Push or a click, goes through
 * DispatchCommand to Pressed, which updates Value according to the type, redraws, and then raises
 * Action.
 */
#include "platform/BevelButton.h"

#include "platform/ControlHelpers.h"
#include "platform/Dispatch.h"
#include "platform/Window.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

void BevelButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    SyncWidget();
}
void BevelButton::SetIcon(const Ref<Picture>& icon) {
    icon_ = icon;
    SyncWidget();
}
void BevelButton::SetButtonType(int type) {
    type_ = type;
    SyncWidget();
}
void BevelButton::SetValue(bool down) {
    value_ = down;
    SyncWidget();
}
void BevelButton::SetTextColor(const Color& c) {
    textColor_ = c;
    SyncWidget();
}
void BevelButton::SetBackColor(bool has, const Color& c) {
    hasBackColor_ = has;
    backColor_ = c;
    SyncWidget();
}

void BevelButton::Push() {
    if (!Enabled()) return;
    DispatchCommand(window(), [this] { Pressed(); });
}

// The button's own state changes first, so that Action reads the new Value.
void BevelButton::Pressed() {
    if (type_ == TypeToggle)
        value_ = !value_;
    else if (type_ == TypeSticky)
        value_ = true;
    SyncWidget();
    Action();
}

QWidget* BevelButton::MakeWidget(QWidget* content) {
    auto* button = new QPushButton(content);
    button->setAutoDefault(false);
    // The click handler holds only a weak reference, so a click that arrives after the control is
    // gone does nothing and the widget never keeps the control alive.
    std::weak_ptr<BevelButton> weak = std::static_pointer_cast<BevelButton>(shared_from_this());
    QObject::connect(button, &QPushButton::clicked, button, [weak] {
        if (auto b = weak.lock()) DispatchCommand(b->window(), [&] { b->Pressed(); });
    });
    return button;
}

void BevelButton::SyncWidget() {
    auto* button = static_cast<QPushButton*>(widget());
    // Without a widget yet, the setters only store their values.
    if (!button) return;
    button->setText(CaptionText(caption_));
    button->setIcon(icon_ ? QIcon(QPixmap::fromImage(icon_->image())) : QIcon());
    // Qt flips a checkable button by itself before it reports the click; the control's
    // own Value, set afterwards, is what shows.
    button->setCheckable(type_ != TypeButton);
    button->setChecked(value_ && type_ != TypeButton);
    ApplyTextFont(button, *this);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, ToQColor(textColor_));
    // Without a back colour the default Button colour is put back, so a colour that was set
    // earlier is cleared.
    if (hasBackColor_)
        palette.setColor(QPalette::Button, ToQColor(backColor_));
    else
        palette.setColor(QPalette::Button, QPalette().color(QPalette::Button));
    button->setPalette(palette);
}
