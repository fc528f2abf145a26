// One text style serves every control that shows text: what the program sets reads back
// and reaches the control's Qt widget.
#include "ScriptedResponder.h"

#include "platform/BevelButton.h"
#include "platform/Listbox.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Testing.h"
#include "platform/TextArea.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {
// Builds one of each text-showing control and keeps them in made, in creation order, so the test
// can loop over all of them.
class StyleWindow : public Window {
  public:
    // Filled by CreateControls during Construct, so it is empty before that.
    std::vector<Ref<Control>> made;

  protected:
    void Layout() override { SetDesignSize(400, 400); }
    void CreateControls() override {
        made = {AddControl(New<Listbox>()),  AddControl(New<StaticText>()), AddControl(New<TextField>()),
                AddControl(New<TextArea>()), AddControl(New<PushButton>()), AddControl(New<BevelButton>())};
    }
};

TextStyle& StyleOf(const Ref<Control>& control) {
    // A reference dynamic_cast throws std::bad_cast, so a control without TextStyle ends the test
    // with an exception.
    return dynamic_cast<TextStyle&>(*control);
}

QFont ShownFont(const Ref<Control>& control) {
    // Pending events are processed and the widget synced first, so the font read from Qt reflects
    // the latest settings.
    LayerTesting::ProcessEvents();
    control->SyncWidget();
    return control->widget()->font();
}
} // namespace

TEST(TextStyle, EveryTextControlShowsWhatItIsSet) {
    auto window = New<StyleWindow>();
    window->Construct();
    // A font set in points reports a pixelSize of -1, so QFontInfo supplies the resolved pixel
    // size instead.
    const int desktopSize = QApplication::font().pixelSize() > 0
                                ? QApplication::font().pixelSize()
                                : QFontInfo(QApplication::font()).pixelSize();
    for (const Ref<Control>& control : window->made) {
        // Names the control's type in any failure inside this loop.
        SCOPED_TRACE(typeid(*control).name());
        TextStyle& style = StyleOf(control);
        EXPECT_EQ(style.TextFont(), "System");
        EXPECT_EQ(style.TextSize(), 0);

        style.SetTextFont("Courier");
        style.SetTextSize(17);
        style.SetBold(true);
        style.SetItalic(true);
        style.SetUnderline(true);
        EXPECT_EQ(style.TextFont(), "Courier");
        EXPECT_EQ(style.TextSize(), 17);
        EXPECT_TRUE(style.Bold() && style.Italic() && style.Underline());
        QFont shown = ShownFont(control);
        EXPECT_EQ(shown.family(), "Courier");
        EXPECT_EQ(shown.pixelSize(), 17);
        EXPECT_TRUE(shown.bold() && shown.italic() && shown.underline());

        // Back to the desktop's font; a size below 0 is the default size, as 0 is.
        style.SetTextFont("System");
        style.SetTextSize(-4);
        style.SetItalic(false);
        EXPECT_EQ(style.TextSize(), 0);
        shown = ShownFont(control);
        EXPECT_EQ(shown.family(), QApplication::font().family());
        // Compared through QFontInfo, because the default size may be held in points rather than
        // pixels.
        EXPECT_EQ(QFontInfo(shown).pixelSize(), desktopSize);
        EXPECT_FALSE(shown.italic());
        // Bold and underline were not reset, so they stay on: each attribute changes alone.
        EXPECT_TRUE(shown.bold() && shown.underline());
    }
}

TEST(TextStyle, TheListRowHeightFollowsItsTextSize) {
    auto list = New<Listbox>();
    int before = list->RowHeight();
    list->SetTextSize(30);
    EXPECT_EQ(list->RowHeight(), 37);
    list->SetTextSize(0);
    // Size 0 restores the default, so the row height returns to its value before any size was set.
    EXPECT_EQ(list->RowHeight(), before);
}
