#include "ScriptedResponder.h"

#include "platform/DragItem.h"
#include "platform/Listbox.h"
#include "platform/Testing.h"
#include "platform/Window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A window with a list that takes dropped files, as the links list does.
class DropWindow : public Window {
  public:
    Ref<Listbox> list;
    std::vector<int> drops; // the action of each drop the list received

  protected:
    void Layout() override { SetDesignSize(300, 300); }
    void CreateControls() override {
        list = New<Listbox>();
        list->Name = "list";
        list->SetBounds(10, 10, 200, 200);
        list->DropObject = [this](DragItem&, int action) { drops.push_back(action); };
        AddControl(list);
        list->AcceptFileDrop("all");
    }
};

struct Offer {
    Qt::DropActions possible;
    Qt::KeyboardModifiers keys; // Shift proposes a move, where the source allows one
    Qt::DropAction proposed;
    Qt::DropAction taken; // Qt::IgnoreAction: the drop is refused
    int raised;           // the action the list's DropObject gets (-1: none)
};
} // namespace

// A drop adds a reference to the file, never takes the file away: the view answers a
// source with a link or a copy, whatever the source proposes, and refuses a source that
// can only move.
TEST(ListboxDrop, AFileDropIsTakenAsALinkOrACopyNeverAsAMove) {
    auto window = New<DropWindow>();
    window->Construct();
    LayerTesting::ProcessEvents();
    QWidget* viewport = static_cast<QAbstractScrollArea*>(window->list->widget())->viewport();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/plan.txt")});
    const QPointF at(20, 20);

    const Offer offers[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::ShiftModifier, Qt::MoveAction, Qt::LinkAction,
         DragItem::ActionLink},
        {Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, Qt::MoveAction, Qt::CopyAction,
         DragItem::ActionCopy},
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::NoModifier, Qt::CopyAction, Qt::CopyAction,
         DragItem::ActionCopy},
        {Qt::LinkAction, Qt::NoModifier, Qt::LinkAction, Qt::LinkAction, DragItem::ActionLink},
        {Qt::MoveAction, Qt::NoModifier, Qt::MoveAction, Qt::IgnoreAction, -1},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(static_cast<int>(offer.possible));
        window->drops.clear();
        QDragEnterEvent enter(at.toPoint(), offer.possible, &data, Qt::LeftButton, offer.keys);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_EQ(enter.isAccepted(), offer.taken != Qt::IgnoreAction);
        if (enter.isAccepted()) {
            EXPECT_EQ(enter.dropAction(), offer.taken);
        }

        QDropEvent drop(at, offer.possible, &data, Qt::LeftButton, offer.keys);
        ASSERT_EQ(drop.proposedAction(), offer.proposed);
        QApplication::sendEvent(viewport, &drop);
        EXPECT_EQ(drop.isAccepted(), offer.taken != Qt::IgnoreAction);
        if (offer.taken == Qt::IgnoreAction) {
            EXPECT_TRUE(window->drops.empty());
        } else {
            EXPECT_EQ(drop.dropAction(), offer.taken);
            EXPECT_EQ(window->drops, std::vector<int>{offer.raised});
        }
    }
    window->Close();
}
