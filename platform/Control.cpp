/*
 * Holds a control's state and mirrors it into the Qt widget once AttachTo has made one. Each
 * setter stores its value first and touches the widget only if the widget exists, so settings made
 * before attaching are kept. AttachTo copies those stored settings into the new widget. The widget
 * sits behind a QPointer in a holder, so a widget Qt has already destroyed reads as null.
 */
#include "platform/Control.h"

#include "platform/Window.h"

#include <QPointer>
#include <QTextDocument>
#include <QWidget>

namespace {
// Tool tips guess their format; this keeps a help tag plain text.
QString PlainToolTip(const std::string& tag) { return Qt::convertFromPlainText(QString::fromStdString(tag)); }

// Only FingerPointer maps to the pointing hand; every other value gives the arrow.
Qt::CursorShape CursorShape(int cursor) { return cursor == FingerPointer ? Qt::PointingHandCursor : Qt::ArrowCursor; }
} // namespace

struct Control::WidgetHolder {
    QPointer<QWidget> widget;
};

Control::Control() : holder_(std::make_unique<WidgetHolder>()) {}

// If the widget is already gone, data() is null and the delete does nothing.
Control::~Control() {
    // Controls die with their window, outside every handler of it.
    delete holder_->widget.data();
}

// Empty once the window has been destroyed, since only a weak link is kept.
Ref<::Window> Control::Window() const { return Ref<::Window>(window_.lock()); }

void Control::SetParent(const Ref<Control>& parent, int panelIndex) {
    parent_ = parent.shared();
    panelIndex_ = panelIndex;
    PlaceWidget();
}

void Control::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    // Negative sizes are clamped, so SetWidth(-5) stores and shows a width of 0.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    PlaceWidget();
}

void Control::SetLocks(bool left, bool top, bool right, bool bottom) {
    // Only stored here; nothing in this code passes the locks to the widget.
    LockLeft = left;
    LockTop = top;
    LockRight = right;
    LockBottom = bottom;
}

void Control::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (holder_->widget) holder_->widget->setEnabled(enabled);
}

void Control::SetVisible(bool visible) {
    visible_ = visible;
    // Controls inside this one follow it.
    if (auto w = window_.lock()) w->PlaceAllWidgets();
    else PlaceWidget();
}

bool Control::ShownOnScreen() const {
    if (!visible_) return false;
    const Control* child = this;
    // Walks up through the parents. A control with panelIndex 1 whose parent shows page 0 is
    // hidden, while panelIndex -1 or ShownPage -1 skips the page test.
    for (auto parent = child->Parent(); parent; parent = parent->Parent()) {
        if (!parent->visible_) return false;
        int page = parent->ShownPage();
        if (page >= 0 && child->panelIndex_ >= 0 && child->panelIndex_ != page) return false;
        child = parent.get();
    }
    return true;
}

void Control::SetHelpTag(const std::string& tag) {
    helpTag_ = tag;
    if (holder_->widget) holder_->widget->setToolTip(PlainToolTip(tag));
}

void Control::SetMouseCursor(int cursor) {
    cursor_ = cursor;
    if (holder_->widget) holder_->widget->setCursor(CursorShape(cursor));
}

void Control::SetAcceptFocus(bool accept) {
    acceptFocus_ = accept;
    if (holder_->widget) holder_->widget->setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

void Control::SetFocus() {
    if (holder_->widget) holder_->widget->setFocus(Qt::OtherFocusReason);
}

void Control::Refresh() {
    if (holder_->widget) holder_->widget->update();
}

QWidget* Control::widget() const { return holder_->widget.data(); }

void Control::SetWidgetPointer(QWidget* w) { holder_->widget = w; }

// window_ is set before MakeWidget, so window() already works inside it. A null widget returns
// early but keeps the window link.
void Control::AttachTo(::Window& window, QWidget* content) {
    window_ = window.weak_from_this();
    QWidget* w = MakeWidget(content);
    holder_->widget = w;
    if (!w) return;
    w->setObjectName(QString::fromStdString(Name));
    w->setEnabled(enabled_);
    w->setFocusPolicy(acceptFocus_ ? Qt::StrongFocus : Qt::NoFocus);
    if (!helpTag_.empty()) w->setToolTip(PlainToolTip(helpTag_));
    // The tooltip and cursor are set only when they differ from their defaults.
    if (cursor_ != StandardPointer) w->setCursor(CursorShape(cursor_));
    SyncWidget();
    PlaceWidget();
}

void Control::PlaceWidget() {
    QWidget* w = holder_->widget.data();
    if (!w) return;
    w->setGeometry(left_, top_, width_, height_);
    w->setVisible(ShownOnScreen());
}
