/*
 * Builds the button's Qt widget and watches its window for Return and Escape. MakeWidget makes a
 * QPushButton, sends its clicks through DispatchCommand to Action, and installs a WindowKeyWatcher
 * as an event filter on the window's top-level widget. The setters store their value and
 * SyncWidget copies it to the widget once one exists. Both the click handler and the watcher hold
 * the button weakly, so a released button ignores clicks and keys.
 */
#include "platform/PushButton.h"

#include "platform/ControlHelpers.h"
#include "platform/Dispatch.h"
#include "platform/Window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// Watches the window for the Return and Escape keys that no control used, on behalf
// of one button; the key presses the button when it has that role.
class WindowKeyWatcher : public QObject {
  public:
    WindowKeyWatcher(std::weak_ptr<PushButton> button, QObject* parent)
        : QObject(parent), button_(std::move(button)) {}

  protected:
    // Only key presses are looked at. Returning true consumes the key, so it goes no further.
    // Escape needs the cancel role, an enabled button and one on show; Return needs what
    // TakesReturn checks.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto button = button_.lock();
        if (!button) return false;
        bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        bool isEscape = key->key() == Qt::Key_Escape;
        if (!((isReturn && button->TakesReturn()) ||
              (isEscape && button->Cancel() && button->Enabled() && button->ShownOnScreen())))
            return false;
        button->Push();
        return true;
    }

  private:
    std::weak_ptr<PushButton> button_;
};
} // namespace

PushButton::PushButton() {
    SetAcceptFocus(true);
}

void PushButton::SetCaption(const std::string& caption) {
    caption_ = caption;
    SyncWidget();
}
void PushButton::SetDefault(bool v) {
    default_ = v;
    SyncWidget();
}
void PushButton::SetCancel(bool v) {
    cancel_ = v;
    SyncWidget();
}

// Controls are searched in window order, so with several default buttons the first that takes
// Return wins.
Ref<PushButton> PushButton::TakingReturnIn(const ::Window& window) {
    for (int i = 0; i < window.ControlCount(); ++i)
        if (auto button = window.ControlAt(i).As<PushButton>(); button && button->TakesReturn())
            return button;
    return nullptr;
}

void PushButton::Push() {
    if (!Enabled()) return;
    // Goes through DispatchCommand just as a real click does, so Action runs with the same
    // handling either way.
    DispatchCommand(window(), [this] { Action(); });
}

QWidget* PushButton::MakeWidget(QWidget* content) {
    auto self = std::static_pointer_cast<PushButton>(shared_from_this());
    auto* button = new QPushButton(content);
    // Our own watcher handles Return; Qt's auto-default would press whichever button
    // has the focus.
    button->setAutoDefault(false);
    std::weak_ptr<PushButton> weak = self;
    QObject::connect(button, &QPushButton::clicked, button, [weak] {
        if (auto b = weak.lock()) DispatchCommand(b->window(), [&] { b->Action(); });
    });
    if (::Window* w = window(); w && w->topLevel())
        w->topLevel()->installEventFilter(new WindowKeyWatcher(weak, button));
    return button;
}

void PushButton::SyncWidget() {
    auto* button = static_cast<QPushButton*>(widget());
    // Before MakeWidget there is no widget; the values wait in the fields until the next sync.
    if (!button) return;
    button->setText(CaptionText(caption_));
    button->setDefault(default_);
    ApplyTextFont(button, *this);
}
