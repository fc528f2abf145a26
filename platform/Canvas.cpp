#include "platform/Canvas.h"

#include "platform/Dispatch.h"
#include "platform/Graphics.h"
#include "platform/Window.h"

#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {
class CanvasWidget : public QWidget {
public:
    CanvasWidget(QWidget* parent, std::weak_ptr<Control> owner) : QWidget(parent), owner_(std::move(owner)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        auto canvas = owner();
        if (!canvas) return;
        DispatchPaint(*canvas, [&] {
            QPainter painter(this);
            Graphics g(&painter, width(), height());
            canvas->DrawContent(g);
        });
    }
    // Qt keeps sending the moves and the release of a press to the widget that got the
    // press, also outside it: that is the tracking the canvas promises. The events stop
    // here either way, so a click on a canvas never reaches the window behind it.
    void mousePressEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        if (auto canvas = owner()) canvas->SimulateMouseDown(p.x(), p.y());
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        if (auto canvas = owner()) canvas->SimulateMouseDrag(p.x(), p.y());
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        if (auto canvas = owner()) canvas->SimulateMouseUp(p.x(), p.y());
        e->accept();
    }
    void enterEvent(QEnterEvent* e) override {
        if (auto canvas = owner()) canvas->SimulateMouseEnter();
        QWidget::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        if (auto canvas = owner()) canvas->SimulateMouseExit();
        QWidget::leaveEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        auto canvas = owner();
        if (canvas && canvas->SimulateKeyDown(e->text().toStdString())) e->accept();
        else e->ignore();
    }

private:
    std::shared_ptr<Canvas> owner() const { return std::static_pointer_cast<Canvas>(owner_.lock()); }
    std::weak_ptr<Control> owner_;
};
} // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

void Canvas::SetBackdrop(const Ref<Picture>& picture) {
    backdrop_ = picture;
    Refresh();
}

void Canvas::SetEnabled(bool enabled) {
    // A press that was being followed ends without its release: the disabled widget
    // gets no more mouse events.
    if (!enabled) tracking_ = false;
    Control::SetEnabled(enabled);
}

void Canvas::SimulateMouseDown(int x, int y) {
    Dispatch([&] {
        if (!Enabled()) return;
        tracking_ = false;
        tracking_ = Event_MouseDown(x, y);
    });
}

void Canvas::SimulateMouseDrag(int x, int y) {
    Dispatch([&] {
        if (tracking_ && Enabled()) Event_MouseDrag(x, y);
    });
}

// A click acts as it is released (a button): the edits are settled then, so that a message
// they show takes no release that the press waits for, and the click goes on after it.
void Canvas::SimulateMouseUp(int x, int y) {
    DispatchCommand(window(), [&] {
        if (!tracking_ || !Enabled()) return;
        tracking_ = false;
        Event_MouseUp(x, y);
    });
}

void Canvas::SimulateMouseEnter() {
    Dispatch([&] { Event_MouseEnter(); });
}

void Canvas::SimulateMouseExit() {
    Dispatch([&] { Event_MouseExit(); });
}

bool Canvas::SimulateKeyDown(const std::string& key) {
    return DispatchResult<bool>([&] { return Enabled() && Event_KeyDown(key); }, false);
}

void Canvas::DrawContent(Graphics& g) {
    if (backdrop_) g.DrawPicture(backdrop_, 0, 0);
    Event_Paint(g);
}

Ref<Picture> Canvas::Snapshot() {
    auto picture = New<Picture>(Width(), Height());
    if (QWidget* w = widget()) {
        QImage& pixels = picture->image();
        w->render(&pixels, QPoint(), QRegion(), QWidget::DrawChildren);
    } else {
        DrawContent(*picture->Graphics());
        picture->Graphics()->EndPainting();
    }
    return picture;
}

QWidget* Canvas::MakeWidget(QWidget* content) { return new CanvasWidget(content, weak_from_this()); }
