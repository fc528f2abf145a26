#pragma once
// A page panel: a stack of pages of which one is shown. Controls on a page (their
// parent is the panel, their panel index the page) show only while it is shown.

#include "platform/Control.h"
#include "platform/Event.h"

class PagePanel : public Control {
  public:
    int PanelCount() const { return count_; }
    void SetPanelCount(int count);
    // The page shown, from 0.
    int Value() const { return value_; }
    // Shows another page and raises Change at once; a page out of range is ignored.
    void SetValue(int page);

    Event<void()> Change;

    QWidget* MakeWidget(QWidget* content) override;
    int ShownPage() const override { return value_; }

  private:
    int count_ = 1, value_ = 0;
};
