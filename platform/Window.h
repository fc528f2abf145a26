#pragma once
// Windows. A window class sets its design in Layout, makes its controls in
// CreateControls, and handles its events by overriding the Event_ methods. Making a
// window runs Layout, then CreateControls, then the controls' Open events in creation
// order, then the window's Open. Design sizes and positions are of the content area,
// below the in-window menu bar and toolbar.

#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/MenuHandlers.h"
#include "platform/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class MenuBar;
class QWidget;

class Window : public std::enable_shared_from_this<Window> {
public:
    enum FrameType {
        DocumentWindow = 0,
        MovableModal = 1,
        ModalDialog = 2,
        FloatingWindow = 3,
        PlainBox = 4,
        ShadowedBox = 5,
        RoundedWindow = 6,
        GlobalFloating = 7,
        Sheet = 8,
    };
    enum PlacementType { PlaceDefault = 0, PlaceParentWindow = 1, PlaceMainScreen = 2, PlaceParentScreen = 3,
                         PlaceStagger = 4 };

    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- design settings (set in Layout) -----------------------------------------------
    int Frame = DocumentWindow;
    int Placement = PlaceDefault;
    bool CloseButton = true, MinimizeButton = true, MaximizeButton = true, Resizeable = true;
    int MinWidth = 64, MinHeight = 64, MaxWidth = 32000, MaxHeight = 32000;
    bool HasBackColor = false;
    Color BackColor{255, 255, 255};
    bool VisibleAtStart = true;  // the design's Visible: shown as soon as it is made
    Ref<::MenuBar> MenuBar;
    // The design's content size; the bounds start from it.
    void SetDesignSize(int width, int height);

    std::string Title() const { return title_; }
    void SetTitle(const std::string& title);

    // --- bounds of the content area, in screen pixels ------------------------------------
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    void SetBounds(int left, int top, int width, int height);

    bool Visible() const;
    void SetVisible(bool visible);
    void Show();
    // Shows the window and waits until it closes (answered by the responder in tests).
    void ShowModal();
    void Hide() { SetVisible(false); }
    // A sheet or movable-modal window knows its opener: the window given here, or the
    // window in front when it was first shown. It is modal while shown, yet Show returns
    // at once; only ShowModal waits. A sheet drops from the top of its opener.
    void ShowWithin(const Ref<Window>& opener);
    void ShowModalWithin(const Ref<Window>& opener);
    // nil for other windows, and once the opener has gone.
    Ref<Window> Opener() const { return Ref<Window>(opener_.lock()); }
    // Closes the window: CancelClose, then Close, then it goes away.
    void Close();
    bool IsClosed() const { return closed_; }
    void Refresh();
    bool IsModalFrame() const { return Frame == MovableModal || Frame == ModalDialog || Frame == Sheet; }

    // --- controls -----------------------------------------------------------------------
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    Ref<::Control> ControlAt(int index) const;
    Ref<::Control> ControlNamed(const std::string& name) const;
    template <class T> Ref<T> Find(const std::string& name) const { return ControlNamed(name).template As<T>(); }
    // The control that has the keyboard focus, or nil.
    Ref<::Control> Focus() const;
    // The order in which Tab moves the focus among these controls, Shift+Tab the other way.
    // Tab passes over a control that is hidden, disabled or takes no focus.
    void SetTabOrder(const std::vector<Ref<::Control>>& controls);

    // Before any command acts (a button, a menu item, a key, a click elsewhere, a drag, a
    // heading, closing): every control of the window ends its edit, as each one's handlers
    // take or refuse it, so that the command sees only accepted text. The layer calls it
    // wherever it delivers a command (DispatchCommand).
    void SettleEdits();

    // --- menus --------------------------------------------------------------------------
    void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const std::string& itemName) const;
    // Runs the handler registered under the item name; false when there is none or it
    // returned False.
    bool HandleMenu(const std::string& itemName);

    // --- events -------------------------------------------------------------------------
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual bool Event_CancelClose(bool appQuitting) { (void)appQuitting; return false; }
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual bool Event_MouseDown(int x, int y) { (void)x; (void)y; return false; }
    // A key that no control of the window took (a window without a focused control gets
    // every key), as the layer's key characters; true when the window used it.
    virtual bool Event_KeyDown(const std::string& key) { (void)key; return false; }
    virtual void Event_EnableMenuItems() {}
    virtual void Event_Resized() {}

    // --- for the layer and the instance accessors ------------------------------------------
    // Layout, the Qt window, CreateControls, the menu handlers, the Open events; then shows
    // the window when its design says so.
    void Construct();
    // The window's handling of its own Open and Close events. A base window class that
    // handles them and raises them on to its subclass overrides these.
    virtual void HandleOpen() { Event_Open(); }
    virtual void HandleClose() { Event_Close(); }
    // Asked by Quit: CancelClose with appQuitting, then Close. False when refused; a window
    // closed at the end of a session (not `refusable`) is asked, and closes all the same.
    bool CloseForQuit(bool refusable = true);
    QWidget* content() const;
    QWidget* topLevel() const;
    // The toolbar area above the content, for the window's toolbar control.
    void SetToolbarWidget(QWidget* toolbar);
    void ContentResized(int width, int height);
    // Puts every control's widget at its bounds and visibility again.
    void PlaceAllWidgets();
    void SetMenuBarWidget(QWidget* menuBar);
    // A close asked by the window system; returns false when the window refuses it.
    bool SystemCloseRequested();
    void Activated();
    void Deactivated();

protected:
    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}
    // Adds a control in creation order and makes its widget.
    template <class T> Ref<T> AddControl(Ref<T> control) {
        AddControlBase(control);
        return control;
    }
    void AddControlBase(const Ref<::Control>& control);

private:
    void ApplyPlacement();
    void BecomeModalOverOpener();
    void FinishClose();
    // Hides and unlists the closed window and lets it go once no handler runs.
    void Discard();

    std::string title_;
    int designWidth_ = 300, designHeight_ = 300;
    int laidOutWidth_ = 0, laidOutHeight_ = 0;
    bool closed_ = false, closing_ = false, constructed_ = false;
    std::vector<Ref<::Control>> controls_;
    MenuHandlers menuHandlers_;
    std::weak_ptr<Window> opener_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Dispatch for a command the user gives to `window` (nil: none): its edits are settled
// first (Window::SettleEdits), inside the same error boundary.
void DispatchCommand(::Window* window, const std::function<void()>& handler);

// --- the open windows, front first ------------------------------------------------------
std::vector<Ref<Window>> OpenWindows();
Ref<Window> FrontWindow();

// --- implicit instances ---------------------------------------------------------------
// Every window class has one implicit instance, made on first use of its accessor,
// registered before any Open handler runs and discarded when it closes.
Ref<Window> ExistingImplicitInstance(std::type_index type);
void RegisterImplicitInstance(std::type_index type, const Ref<Window>& window);
void ForgetImplicitInstance(const Window* window);
// Hides every window and lets go of the lists of open windows and implicit instances (the
// end of a run, between tests).
void DiscardAllWindows();

template <class W> Ref<W> ImplicitInstance() {
    if (auto existing = ExistingImplicitInstance(typeid(W))) return existing.template As<W>();
    Ref<W> window = New<W>();
    RegisterImplicitInstance(typeid(W), window);
    window->Construct();
    return window;
}
