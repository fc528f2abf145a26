#pragma once
// The base of every control: name, bounds in the window's content area (window
// coordinates, whatever the parent), anchors, enabling and visibility. The Qt widget
// that shows a control is made when the control is added to its window.

#include "platform/Event.h"
#include "platform/Ref.h"

#include <memory>
#include <string>

class QWidget;
class Window;

// The standard mouse cursors a control can show.
enum MouseCursorKind { StandardPointer = 0, FingerPointer = 1 };

class Control : public std::enable_shared_from_this<Control> {
public:
    Control();
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    std::string Name;
    int Index = -1;  // -1: not part of a control array

    // The window that holds the control (nil before it is added, and once the window
    // has gone: a control may be kept longer than its window).
    Ref<::Window> Window() const;
    // The control inside which this one lies (nil: the window itself), and for a
    // control on a page panel, the page (-1 when not on a page).
    Ref<Control> Parent() const { return Ref<Control>(parent_.lock()); }
    int PanelIndex() const { return panelIndex_; }
    void SetParent(const Ref<Control>& parent, int panelIndex = -1);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    void SetBounds(int left, int top, int width, int height);

    bool LockLeft = false, LockTop = false, LockRight = false, LockBottom = false;
    void SetLocks(bool left, bool top, bool right, bool bottom);

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Visible, and on the page its page panel shows, inside visible parents.
    bool ShownOnScreen() const;

    std::string HelpTag() const { return helpTag_; }
    void SetHelpTag(const std::string& tag);

    bool AutoDeactivate = true;
    bool AcceptFocus() const { return acceptFocus_; }
    void SetAcceptFocus(bool accept);
    void SetFocus();

    // The cursor shown while the mouse is over the control.
    int MouseCursor() const { return cursor_; }
    void SetMouseCursor(int cursor);

    // Asks the control to draw itself again.
    virtual void Refresh();

    Event<void()> Open;

    // --- for the layer ----------------------------------------------------------------
    // Makes the Qt widget inside the window's content widget (nullptr for controls
    // that show nothing).
    virtual QWidget* MakeWidget(QWidget* content) = 0;
    // Pushes the control's state into its widget.
    virtual void SyncWidget() {}
    // The page a page panel shows (-1 for every other control).
    virtual int ShownPage() const { return -1; }
    // Raises the control's Open event (some controls do their own work first).
    virtual void RaiseOpen() { Open(); }
    // The control's window is being closed: stop timers, end edits.
    virtual void WindowClosing() {}
    // A command of the window is about to act: an edit in progress in the control ends
    // (Window::SettleEdits).
    virtual void SettleEdit() {}
    QWidget* widget() const;
    void AttachTo(::Window& window, QWidget* content);
    // Puts the widget at the control's bounds and visibility.
    void PlaceWidget();
    // The window, for the layer's own use while it runs (nullptr once it has gone).
    ::Window* window() const { return window_.lock().get(); }
    // Set once an error of one of the control's paint handlers was reported.
    bool paintErrorReported = false;

protected:
    void SetWidgetPointer(QWidget* w);

private:
    std::weak_ptr<::Window> window_;
    std::weak_ptr<Control> parent_;
    int panelIndex_ = -1;
    int left_ = 0, top_ = 0, width_ = 80, height_ = 22;
    bool enabled_ = true, visible_ = true, acceptFocus_ = false;
    int cursor_ = StandardPointer;
    std::string helpTag_;
    struct WidgetHolder;
    std::unique_ptr<WidgetHolder> holder_;
};
