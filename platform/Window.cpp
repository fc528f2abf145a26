/*
 * Runs a layer window over two Qt widgets: a top-level widget that receives close, key and
 * activation events, and a content widget that holds the controls. A vertical layout stacks the
 * content under an optional menu bar and toolbar. Construct builds these widgets, creates the
 * controls, sizes and places the window, then raises Open. Closing settles edits, asks
 * CancelClose, then goes through FinishClose and Discard. Top and Height leave out the bars, so
 * the window's coordinates are those of the content area. A shared list keeps open windows front
 * to back, and a map keeps each type's implicit instance.
 */
#include "platform/Window.h"

#include "platform/Application.h"
#include "platform/ControlHelpers.h"
#include "platform/Dispatch.h"
#include "platform/Interaction.h"
#include "platform/MenuBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {
std::vector<Ref<Window>>& openList() {
    // Front-most window first; each entry is a strong reference, so an open window lives at least
    // until Discard removes it.
    static std::vector<Ref<Window>> list;
    return list;
}

void MoveToFront(Window* w) {
    auto& list = openList();
    auto it = std::find_if(list.begin(), list.end(), [w](const Ref<Window>& r) { return r.get() == w; });
    if (it == list.end() || it == list.begin()) return;
    // Holding a reference before the erase keeps the window alive while it is moved.
    Ref<Window> keep = *it;
    list.erase(it);
    list.insert(list.begin(), keep);
}

// The title as the window system is to show it. Qt reads "[*]" as the place of its
// "modified" mark and drops it; doubled, it stands for itself. An empty title would
// make the window system show the program's name instead, so no title is a blank.
QString ShownTitle(const std::string& title) {
    if (title.empty()) return QStringLiteral(" ");
    // e.g. "Doc [*]" becomes "Doc [*][*]", which Qt shows as "Doc [*]".
    return QString::fromStdString(title).replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

class TopLevelWidget : public QWidget {
public:
    explicit TopLevelWidget(Window* owner) : owner_(owner) {}
    Window* owner_;

protected:
    void closeEvent(QCloseEvent* e) override {
        // A window the layer has already closed lets Qt close its widget without asking again.
        if (owner_->IsClosed()) return e->accept();
        // A true result from SystemCloseRequested lets Qt close the widget; false keeps it open.
        bool accepted = DispatchResult<bool>([&] { return owner_->SystemCloseRequested(); }, false);
        if (accepted) e->accept();
        else e->ignore();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const std::string key = KeyDownText(*e);
        // Keys the KeyDown handler takes stop here; all others reach Qt's default handling.
        if (!key.empty() && !owner_->IsClosed() &&
            DispatchResult<bool>([&] { return owner_->Event_KeyDown(key); }, false))
            return e->accept();
        QWidget::keyPressEvent(e);
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && !owner_->IsClosed()) {
            if (isActiveWindow()) owner_->Activated();
            else owner_->Deactivated();
        }
        QWidget::changeEvent(e);
    }
};

class ContentWidget : public QWidget {
public:
    explicit ContentWidget(Window* owner) : owner_(owner) {}
    Window* owner_;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The content area leaves out the menu bar and toolbar, so only its own size changes move
        // the locked controls.
        owner_->ContentResized(e->size().width(), e->size().height());
    }
    void mousePressEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        DispatchCommand(owner_, [&] { owner_->Event_MouseDown(p.x(), p.y()); });
    }
    void paintEvent(QPaintEvent*) override {
        // Without HasBackColor, the content widget paints nothing of its own.
        if (!owner_->HasBackColor) return;
        QPainter painter(this);
        auto c = owner_->BackColor;
        painter.fillRect(rect(), QColor(c.red, c.green, c.blue));
    }
};
} // namespace

struct Window::Impl {
    QPointer<TopLevelWidget> top;
    QPointer<ContentWidget> content;
    QVBoxLayout* layout = nullptr;
    QPointer<QWidget> menuBar, toolbar;
    int left = 0, top_ = 0;  // bounds kept until the Qt window exists

    // The height of the menu bar and toolbar above the content; Top and Height add or subtract it
    // so that they describe the content area.
    int offset() const {
        int h = 0;
        if (menuBar) h += menuBar->sizeHint().height();
        if (toolbar) h += toolbar->sizeHint().height();
        return h;
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    // Windows are released only when no handler runs (see Discard), so the widgets can
    // go at once.
    delete impl_->top.data();
}

void Window::SetDesignSize(int width, int height) {
    designWidth_ = width;
    designHeight_ = height;
}

void Window::SetTitle(const std::string& title) {
    title_ = title;
    if (impl_->top) impl_->top->setWindowTitle(ShownTitle(title));
}

int Window::Left() const { return impl_->top ? impl_->top->geometry().x() : impl_->left; }
// e.g. a frame at y 100 with a 30-pixel menu bar reports a Top of 130.
int Window::Top() const { return impl_->top ? impl_->top->geometry().y() + impl_->offset() : impl_->top_; }
int Window::Width() const { return impl_->top ? impl_->top->geometry().width() : designWidth_; }
int Window::Height() const {
    return impl_->top ? impl_->top->geometry().height() - impl_->offset() : designHeight_;
}

void Window::SetBounds(int left, int top, int width, int height) {
    // Stored or typed numbers may be anything: keep them where Qt's own sums (and ours
    // with the menu height) cannot overflow.
    left = std::clamp(left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    top = std::clamp(top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    width = std::clamp(width, 0, QWIDGETSIZE_MAX);
    height = std::clamp(height, 0, QWIDGETSIZE_MAX);
    if (!impl_->top) {
        impl_->left = left;
        impl_->top_ = top;
        designWidth_ = width;
        designHeight_ = height;
        return;
    }
    // The bars' height is taken off top and added to height; e.g. a top of 130 with off 30 places
    // the frame at 100.
    int off = impl_->offset();
    // The client geometry excludes the frame, so a stored position comes back exactly.
    impl_->top->setGeometry(left, top - off, width, std::min(height + off, QWIDGETSIZE_MAX));
}

// False once the window is closed, even if its widget is still shown.
bool Window::Visible() const { return impl_->top && !closed_ && impl_->top->isVisible(); }

void Window::SetVisible(bool visible) {
    if (visible) Show();
    else if (impl_->top) impl_->top->hide();
}

void Window::Show() {
    // Once the program ends, nothing more is shown: a handler that waited on a message box
    // when the session ended goes on to its end without opening a window.
    if (closed_ || !impl_->top || QuitRequested()) return;
    if (IsModalFrame()) BecomeModalOverOpener();
    impl_->top->show();
    impl_->top->raise();
    impl_->top->activateWindow();
    // A shown window moves to the front of the open list, which is the order FrontWindow reads.
    MoveToFront(this);
}

void Window::ShowModal() {
    Show();
    if (closed_) return;
    // Holds the window while the modal loop runs, since it may be closed and discarded inside that
    // loop.
    Ref<Window> keep(shared_from_this());
    CurrentResponder().RunModal(*this);
}

void Window::Close() {
    // closing_ stops a second close from starting while Close handlers run.
    if (closed_ || closing_) return;
    SettleEdits();
    // The argument is true only from CloseForQuit; a true result keeps the window open.
    if (Event_CancelClose(false)) return;
    FinishClose();
}

bool Window::CloseForQuit(bool refusable) {
    if (closed_ || closing_) return true;
    SettleEdits();
    // When the quit cannot be refused, the window closes even if CancelClose returns true.
    if (Event_CancelClose(true) && refusable) return false;
    FinishClose();
    return true;
}

bool Window::SystemCloseRequested() {
    if (closed_ || closing_) return true;
    SettleEdits();
    if (Event_CancelClose(false)) return false;
    FinishClose();
    return true;
}

void Window::FinishClose() {
    closing_ = true;
    Ref<Window> keep(shared_from_this());
    try {
        // Controls get WindowClosing before the Close handler runs, so timers stop first.
        for (auto& c : controls_) c->WindowClosing();
        HandleClose();
    } catch (...) {
        // A failing Close handler does not keep the window: it goes all the same.
        Discard();
        throw;
    }
    Discard();
}

void Window::Discard() {
    Ref<Window> keep(shared_from_this());
    closed_ = true;
    closing_ = false;
    if (impl_->top) impl_->top->hide();
    auto& list = openList();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Window>& r) { return r.get() == this; }),
               list.end());
    // The window stops being any type's implicit instance, so ExistingImplicitInstance no longer
    // returns it.
    ForgetImplicitInstance(this);
    // The window may be closing from inside one of its own handlers, or while one of
    // them waits in a nested loop: it is released once none runs.
    WhenNoHandlerRuns([keep] {});
}

void Window::Refresh() {
    if (impl_->top) impl_->top->update();
    for (auto& c : controls_) c->Refresh();
}

Ref<::Control> Window::ControlAt(int index) const {
    if (index < 0 || index >= ControlCount()) return nullptr;
    return controls_[static_cast<size_t>(index)];
}

Ref<::Control> Window::ControlNamed(const std::string& name) const {
    for (auto& c : controls_)
        if (c->Name == name) return c;
    return nullptr;
}

void Window::SetTabOrder(const std::vector<Ref<::Control>>& controls) {
    std::vector<QWidget*> widgets;
    for (const auto& control : controls)
        if (control && control->widget()) widgets.push_back(control->widget());
    // Consecutive pairs chain the order, and controls without a widget are skipped; e.g. [a, null,
    // b] links a to b.
    for (size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

Ref<::Control> Window::Focus() const {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return nullptr;
    for (auto& c : controls_) {
        QWidget* w = c->widget();
        // A focused child inside a control's widget counts as that control; the first matching
        // control in order wins.
        if (w && (w == focused || w->isAncestorOf(focused))) return c;
    }
    return nullptr;
}

void Window::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    menuHandlers_.Add(itemName, std::move(handler));
}

bool Window::HasMenuHandler(const std::string& itemName) const { return menuHandlers_.Has(itemName); }

bool Window::HandleMenu(const std::string& itemName) { return menuHandlers_.Handle(itemName); }

void Window::SettleEdits() {
    // A handler may add or remove controls meanwhile: the ones there now are asked.
    const std::vector<Ref<::Control>> controls = controls_;
    for (const auto& control : controls)
        if (!closed_) control->SettleEdit();
}

void DispatchCommand(::Window* window, const std::function<void()>& handler) {
    Dispatch([&] {
        if (window) window->SettleEdits();
        handler();
    });
}

QWidget* Window::content() const { return impl_->content.data(); }
QWidget* Window::topLevel() const { return impl_->top.data(); }

void Window::SetMenuBarWidget(QWidget* menuBar) {
    if (!impl_->layout || !menuBar) return;
    impl_->menuBar = menuBar;
    // The menu bar goes above everything, including a toolbar added before it.
    impl_->layout->insertWidget(0, menuBar);
}

void Window::SetToolbarWidget(QWidget* toolbar) {
    if (!impl_->layout || !toolbar) return;
    impl_->toolbar = toolbar;
    // The toolbar sits below the menu bar when there is one.
    impl_->layout->insertWidget(impl_->menuBar ? 1 : 0, toolbar);
}

void Window::AddControlBase(const Ref<::Control>& control) {
    controls_.push_back(control);
    control->AttachTo(*this, impl_->content);
}

void Window::PlaceAllWidgets() {
    for (auto& c : controls_) c->PlaceWidget();
}

void Window::ContentResized(int width, int height) {
    if (!constructed_ || closed_) return;
    // Differences from the last laid-out size drive the moves; e.g. growing from 400x300 to
    // 500x300 gives dx 100 and dy 0.
    int dx = width - laidOutWidth_, dy = height - laidOutHeight_;
    laidOutWidth_ = width;
    laidOutHeight_ = height;
    if (dx == 0 && dy == 0) return;
    // A control's locked edges follow the same edges of its parent, and a control without
    // a parent follows the window: a list locked to all four sides of a pane that keeps
    // its height keeps its height too. Parents are made before the controls inside them,
    // so each parent has moved by the time its controls are placed.
    struct EdgeMoves {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    const EdgeMoves windowMoves{0, 0, dx, dy};
    std::map<const ::Control*, EdgeMoves> moved;
    for (auto& c : controls_) {
        auto parent = moved.find(c->Parent().get());
        const EdgeMoves& p = parent == moved.end() ? windowMoves : parent->second;
        EdgeMoves m;
        // A control locked left, or not locked right, follows its parent's left edge; a control
        // locked right only follows the right edge, so it slides.
        m.left = c->LockLeft || !c->LockRight ? p.left : p.right;
        // e.g. locked left and right under the window with dx 100: left moves 0 and right 100, so
        // the width grows by 100; locked right only: both move 100, so the control shifts by 100.
        m.right = c->LockRight ? p.right : m.left;
        m.top = c->LockTop || !c->LockBottom ? p.top : p.bottom;
        m.bottom = c->LockBottom ? p.bottom : m.top;
        // Recorded even when every move is zero, so the children of an unmoved parent stay put
        // too.
        moved[c.get()] = m;
        if (m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0)
            c->SetBounds(c->Left() + m.left, c->Top() + m.top, c->Width() + m.right - m.left,
                         c->Height() + m.bottom - m.top);
    }
    Dispatch([this] { Event_Resized(); });
}

void Window::Activated() {
    // Activation makes this the front window of the open list.
    MoveToFront(this);
    Dispatch([this] { Event_Activate(); });
}

void Window::Deactivated() {
    Dispatch([this] { Event_Deactivate(); });
}

void Window::ApplyPlacement() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect around = area;
    if (Placement == PlaceParentWindow) {
        // Centres on the first visible other window in front-to-back order, and otherwise on the
        // screen area.
        for (auto& w : openList())
            if (w.get() != this && w->Visible()) {
                around = QRect(w->Left(), w->Top(), w->Width(), w->Height());
                break;
            }
    }
    int off = impl_->offset();
    int left = around.x() + (around.width() - designWidth_) / 2;
    // The whole frame, designHeight_ + off, is centred and Top lands below the bars; e.g. area y
    // 0, height 800, design 400, off 40: (800-440)/2 + 40 = 220.
    int top = around.y() + (around.height() - designHeight_ - off) / 2 + off;
    if (Placement == PlaceDefault || Placement == PlaceStagger) {
        left = area.x() + 40;
        top = area.y() + 60 + off;
        // Default and stagger placement use 40,60 unless the window would leave less than 40
        // pixels on either side or 100 vertically; then it is centred instead.
        if (designWidth_ + 80 > area.width() || designHeight_ + off + 100 > area.height()) {
            left = around.x() + (around.width() - designWidth_) / 2;
            top = around.y() + (around.height() - designHeight_ - off) / 2 + off;
        }
    }
    // Clamped so the frame never starts left of or above the screen's available area.
    SetBounds(std::max(area.x(), left), std::max(area.y() + off, top), designWidth_, designHeight_);
}

void Window::Construct() {
    // Held so the window survives if a handler closes it during construction.
    Ref<Window> keep(shared_from_this());
    Layout();

    auto* top = new TopLevelWidget(this);
    impl_->top = top;
    Qt::WindowFlags flags = Qt::Window;
    switch (Frame) {
    case MovableModal:
    case ModalDialog:
    case Sheet: flags = Qt::Dialog; break;
    case FloatingWindow:
    case GlobalFloating: flags = Qt::Tool; break;
    case PlainBox:
    case ShadowedBox:
    case RoundedWindow: flags = Qt::Window | Qt::FramelessWindowHint; break;
    default: break;
    }
    // Framed windows take their title-bar buttons from these flags; the maximize button also needs
    // Resizeable.
    if (!(flags & Qt::FramelessWindowHint)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (CloseButton) flags |= Qt::WindowCloseButtonHint;
        if (MinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
        if (MaximizeButton && Resizeable) flags |= Qt::WindowMaximizeButtonHint;
    }
    top->setWindowFlags(flags);
    top->setWindowTitle(ShownTitle(title_));
    impl_->layout = new QVBoxLayout(top);
    impl_->layout->setContentsMargins(0, 0, 0, 0);
    impl_->layout->setSpacing(0);
    auto* content = new ContentWidget(this);
    impl_->content = content;
    // The content does not fill its own background; paintEvent paints the back colour when one is
    // set.
    content->setAutoFillBackground(false);
    impl_->layout->addWidget(content, 1);

    // Listed before the controls and handlers run, so OpenWindows already includes this window.
    openList().push_back(keep);
    if (MenuBar) SetMenuBarWidget(MenuBar->MakeWidget(*this));

    CreateControls();

    // Read after CreateControls, so a toolbar set by then counts in the offset.
    int off = impl_->offset();
    if (Resizeable) {
        top->setMinimumSize(MinWidth, MinHeight + off);
        // The minimum and maximum sizes add the bars' height and are capped at Qt's widget size
        // limit.
        top->setMaximumSize(std::min(MaxWidth, QWIDGETSIZE_MAX), std::min(MaxHeight + off, QWIDGETSIZE_MAX));
    } else {
        top->setFixedSize(designWidth_, designHeight_ + off);
    }
    ApplyPlacement();
    content->resize(designWidth_, designHeight_);
    // The laid-out size starts at the design size, so later resizes move controls only by the real
    // change from it.
    laidOutWidth_ = designWidth_;
    laidOutHeight_ = designHeight_;
    constructed_ = true;

    AddMenuHandlers();
    // Iterates a copy, because a control's Open may change controls_.
    for (auto& c : std::vector<Ref<::Control>>(controls_)) c->RaiseOpen();
    HandleOpen();
    // Shown only if nothing during Open has closed the window.
    if (VisibleAtStart && !closed_) Show();
}

// --- open windows and implicit instances -------------------------------------------------

std::vector<Ref<Window>> OpenWindows() { return openList(); }

Ref<Window> FrontWindow() {
    // The first visible window in front order; if none is visible, the front-most open window, or
    // nil when none is open.
    for (auto& w : openList())
        if (w->Visible()) return w;
    return openList().empty() ? Ref<Window>() : openList().front();
}

namespace {
std::map<std::type_index, Ref<Window>>& implicitInstances() {
    static std::map<std::type_index, Ref<Window>> instances;
    return instances;
}
} // namespace

Ref<Window> ExistingImplicitInstance(std::type_index type) {
    auto& m = implicitInstances();
    auto it = m.find(type);
    return it == m.end() ? Ref<Window>() : it->second;
}

// One instance per type; registering again replaces the previous one.
void RegisterImplicitInstance(std::type_index type, const Ref<Window>& window) { implicitInstances()[type] = window; }

void ForgetImplicitInstance(const Window* window) {
    auto& m = implicitInstances();
    for (auto it = m.begin(); it != m.end();) {
        // Every entry for this window is removed, whatever its type.
        if (it->second.get() == window) it = m.erase(it);
        else ++it;
    }
}

// Hides and drops every window at once, without CancelClose, WindowClosing or Close handlers.
void DiscardAllWindows() {
    for (auto& w : openList())
        if (QWidget* top = w->topLevel()) top->hide();
    openList().clear();
    implicitInstances().clear();
}
