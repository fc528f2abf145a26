/*
 * Drives a splitter bar. Its widget turns left-button drags into SetPosition calls. SetPosition
 * keeps the new place between the before side's start and the after side's end, less the two
 * minimum areas and the bar's thickness. The bar then moves, and each before control's far edge
 * and each after control's near edge move by the same delta. MoveEdges carries that change into
 * the controls whose Parent is a moved control. Both sides are held as weak pointers, so a control
 * that has gone is passed over.
 */
#include "platform/WindowSplitter.h"

#include "platform/Dispatch.h"
#include "platform/Window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {
// Edges along the bar's axis: start and end of a control (top/bottom or left/right).
struct Span {
    int start, end;
};

Span SpanOf(const Control& c, bool vertical) {
    return vertical ? Span{c.Left(), c.Left() + c.Width()} : Span{c.Top(), c.Top() + c.Height()};
}

void SetSpan(Control& c, bool vertical, Span s) {
    if (vertical)
        c.SetBounds(s.start, c.Top(), s.end - s.start, c.Height());
    else
        c.SetBounds(c.Left(), s.start, c.Width(), s.end - s.start);
}

// Moves the start and end edge of a control by the given amounts, and lets the
// controls inside it follow by their locked edges, as they follow the window.
void MoveEdges(Control& c, bool vertical, int dStart, int dEnd) {
    // A zero move touches no bounds and does not walk the children.
    if (dStart == 0 && dEnd == 0) return;
    Span s = SpanOf(c, vertical);
    SetSpan(c, vertical, {s.start + dStart, s.end + dEnd});
    ::Window* w = c.window();
    if (!w) return;
    // Children are found by scanning every control of the window for those whose Parent is c, and
    // the recursion reaches nesting of any depth.
    for (int i = 0; i < w->ControlCount(); ++i) {
        Ref<Control> child = w->ControlAt(i);
        if (child->Parent().get() != &c) continue;
        bool lockStart = vertical ? child->LockLeft : child->LockTop;
        bool lockEnd = vertical ? child->LockRight : child->LockBottom;
        // A child locked at both edges stretches like its parent, and one locked only at the end
        // shifts by dEnd. Any other child, locked at the start or at neither edge, shifts by
        // dStart; on the before side dStart is 0, so such a child keeps its place.
        if (lockStart && lockEnd)
            MoveEdges(*child, vertical, dStart, dEnd);
        else if (lockEnd)
            MoveEdges(*child, vertical, dEnd, dEnd);
        else
            MoveEdges(*child, vertical, dStart, dStart);
    }
}

class SplitterWidget : public QWidget {
  public:
    SplitterWidget(std::weak_ptr<WindowSplitter> owner, bool vertical, QWidget* parent)
        : QWidget(parent), owner_(std::move(owner)) {
        setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        auto owner = owner_.lock();
        if (!owner || e->button() != Qt::LeftButton) return;
        // grab_ is the press point along the bar's axis, in the bar's own coordinates. The widget
        // moves with the bar, so each move adds the pointer's offset from grab_ to the current
        // Position.
        grab_ = Along(*owner, e->position().toPoint());
        dragging_ = true;
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        auto owner = owner_.lock();
        if (!owner || !dragging_) return;
        int to = owner->Position() + Along(*owner, e->position().toPoint()) - grab_;
        Dispatch([&] { owner->SetPosition(to); });
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::Mid));
        // The two rules run along the bar's long edges, at its first and last pixel.
        if (height() > width()) {
            painter.drawLine(0, 0, 0, height() - 1);
            painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        } else {
            painter.drawLine(0, 0, width() - 1, 0);
            painter.drawLine(0, height() - 1, width() - 1, height() - 1);
        }
    }

  private:
    static int Along(const WindowSplitter& s, QPoint p) { return s.IsVertical() ? p.x() : p.y(); }
    std::weak_ptr<WindowSplitter> owner_;
    int grab_ = 0;
    bool dragging_ = false;
};
} // namespace

void WindowSplitter::AddControl(const Ref<Control>& control, bool before) {
    if (!control) throw NilObjectException();
    (before ? before_ : after_).push_back(control.shared());
}

void WindowSplitter::SetPosition(int position) {
    bool vertical = IsVertical();
    int thickness = vertical ? Width() : Height();
    int start = INT_MAX, end = INT_MIN;
    for (auto& weak : before_)
        if (auto c = weak.lock()) start = std::min(start, SpanOf(*c, vertical).start);
    for (auto& weak : after_)
        if (auto c = weak.lock()) end = std::max(end, SpanOf(*c, vertical).end);
    // With no live before controls the range starts at 0. With no after controls it ends at the
    // window's width or height, or, with no window, at the bar's far edge, which keeps the bar
    // from moving forward.
    if (start == INT_MAX) start = 0;
    if (end == INT_MIN) {
        ::Window* w = window();
        end = w ? (vertical ? w->Width() : w->Height()) : Position() + thickness;
    }
    // When both minimums cannot be met, the before side keeps its own.
    int lowest = start + MinBeforeArea, highest = end - MinAfterArea - thickness;
    // For a vertical bar 6 wide, with the before side starting at 0, the after side ending at 400,
    // MinBeforeArea 100 and MinAfterArea 50, lowest is 100 and highest is 344. A request of 380
    // becomes 344, and one of 40 becomes 100.
    int to = std::max(lowest, std::min(position, highest));
    int delta = to - Position();
    if (delta == 0) return;
    if (vertical)
        SetLeft(to);
    else
        SetTop(to);
    // Before controls keep their start and move their far edge, and after controls keep their end
    // and move their near edge, so the gap on each side of the bar stays as it was.
    for (auto& weak : before_)
        if (auto c = weak.lock()) MoveEdges(*c, vertical, 0, delta);
    for (auto& weak : after_)
        if (auto c = weak.lock()) MoveEdges(*c, vertical, delta, 0);
}

QWidget* WindowSplitter::MakeWidget(QWidget* content) {
    // The widget holds only a weak pointer, so events that arrive after the splitter is gone find
    // no owner and are ignored.
    return new SplitterWidget(std::static_pointer_cast<WindowSplitter>(shared_from_this()), IsVertical(),
                              content);
}
