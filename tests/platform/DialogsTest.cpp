// Everything that waits on a person goes through the one responder: the scripted one
// records what the program asked and answers; the Qt one is driven here through its real
// dialogs, answered from a zero-time timer inside their own modal loop.
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/FileDialogs.h"
#include "platform/MenuItem.h"
#include "platform/MessageDialog.h"
#include "platform/Printing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {
// Runs `answer` on the modal dialog (or pop-up menu) once the Qt responder has shown it.
void AnswerQtDialog(std::function<void(QWidget&)> answer) {
    // Passing null to InstallResponder is what this helper relies on so that the Qt responder,
    // rather than the scripted one, shows the next dialog; it must therefore be called before the
    // call that opens the dialog, not after.
    InstallResponder(nullptr);
    // A zero-time timer only fires once an event loop runs, and the first loop after this call is
    // the dialog's own modal loop, so the answer reaches a dialog that is already on screen.
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        // A pop-up menu is not a modal widget, so the pop-up is checked first; for a message or
        // file dialog it is null and the modal widget is used.
        QWidget* shown = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                           : QApplication::activeModalWidget();
        // Inside the lambda an ASSERT only returns from the lambda, so a missing dialog fails the
        // test without calling `answer`.
        ASSERT_NE(shown, nullptr);
        answer(*shown);
    });
}

// Presses the first button whose text equals `caption` exactly, so a mnemonic ampersand has to be
// written as part of the caption, as in "&Print".
void Click(QWidget& box, const QString& caption) {
    for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
        if (b->text() == caption) return b->click();
    // Reached only when no button matched; ADD_FAILURE records the failure and lets the test go
    // on.
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// Copies what a label showed, because the dialog and its labels are gone by the time the test
// checks them.
struct LabelSeen {
    QString text;
    Qt::TextFormat format;
};
} // namespace

// --- message boxes and message dialogs ----------------------------------------------------

TEST(Dialogs, MessageTextsShowAsPlainTextOnce) {
    // Both texts hold markup and entities that would render differently as rich text, so a label
    // passes only if it shows them character for character.
    const std::string message = "Tom & Jerry <b>sat</b>";
    const std::string explanation = "Fish &amp; Chips\n<i>1 < 2</i>";
    std::vector<LabelSeen> labels;
    AnswerQtDialog([&](QWidget& box) {
        for (QLabel* label : box.findChildren<QLabel*>())
            if (!label->text().isEmpty()) labels.push_back({label->text(), label->textFormat()});
        Click(box, "OK");
    });
    MessageRequest request;
    request.message = message;
    request.explanation = explanation;
    // The box has one button, OK, so the answer is the index 0.
    EXPECT_EQ(CurrentResponder().Message(request), 0);
    for (const std::string& text : {message, explanation}) {
        int shown = 0;
        for (const LabelSeen& label : labels) {
            // A label counts as showing a text when it holds that text's first three characters
            // ("Tom" or "Fis"), which lets a wrong rendering still be found and compared.
            if (!label.text.contains(QString::fromStdString(text).left(3))) continue;
            ++shown;
            EXPECT_EQ(label.text.toStdString(), text);
            EXPECT_EQ(label.format, Qt::PlainText) << text;
        }
        // Exactly one label per text means neither the message nor the explanation is shown twice.
        EXPECT_EQ(shown, 1) << text;
    }
}

// Only visible buttons are collected, so the hidden alternate button must not appear among the
// captions.
TEST(Dialogs, QtMessageDialogShowsTheVisibleButtonsAndReturnsThePressedOne) {
    QStringList captions;
    AnswerQtDialog([&](QWidget& box) {
        for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
            if (b->isVisible()) captions << b->text();
        Click(box, "Cancel");
    });
    MessageDialog dialog;
    dialog.Message = "Are you sure you want to delete the selected expense(s)?";
    dialog.ActionButton->Caption = "Delete";
    dialog.CancelButton->Visible = true;
    dialog.AlternateActionButton->Visible = false;
    EXPECT_EQ(dialog.ShowModal(), dialog.CancelButton);
    // Sorting makes the comparison independent of the order in which findChildren returns the
    // buttons.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Cancel", "Delete"}));
}

// Each case lists the captions asked for in the order action, cancel, alternate, leaving out
// hidden buttons, with cancelIndex as the position of Cancel or -1; for example, with Cancel
// hidden and Keep shown the captions are Delete and Keep, and pressing 1 yields the alternate
// button.
TEST(Dialogs, MessageDialogAsksTheResponderAndMapsItsAnswer) {
    struct Case {
        bool cancelVisible, alternateVisible;
        std::vector<int> answers; // the index the script presses
        std::vector<std::string> captions;
        int cancelIndex;
        std::vector<std::string> pressed; // "action", "cancel", "alternate"
    };
    // The last two cases show the rule for an index outside the list: 7 with Cancel shown gives
    // cancel, and -1 with only Delete shown gives the action button.
    const std::vector<Case> cases = {
        {true, false, {0, 1}, {"Delete", "Cancel"}, 1, {"action", "cancel"}},
        {true, true, {2, 1, 0}, {"Delete", "Cancel", "Keep"}, 1, {"alternate", "cancel", "action"}},
        {false, true, {1, 0}, {"Delete", "Keep"}, -1, {"alternate", "action"}},
        {false, false, {0}, {"Delete"}, -1, {"action"}},
        // An answer outside the buttons shown is taken as Escape, or as the default.
        {true, false, {7}, {"Delete", "Cancel"}, 1, {"cancel"}},
        {false, false, {-1}, {"Delete"}, -1, {"action"}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.answers.size(); ++i) {
            // Tags failures as the caption count times ten plus the answer's position, for example
            // 31 for the second answer of the three-button case.
            SCOPED_TRACE(c.captions.size() * 10 + i);
            // Clearing before each dialog lets the size check below see only this dialog's
            // request.
            Script().messages.clear();
            Script().answers = {c.answers[i]};
            MessageDialog dialog;
            dialog.Message = "Sure?";
            dialog.Explanation = "This action cannot be undone.";
            dialog.Icon = MessageDialog::GraphicCaution;
            dialog.ActionButton->Caption = "Delete";
            dialog.CancelButton->Visible = c.cancelVisible;
            dialog.AlternateActionButton->Caption = "Keep";
            dialog.AlternateActionButton->Visible = c.alternateVisible;
            Ref<MessageDialogButton> b = dialog.ShowModal();
            ASSERT_EQ(Script().messages.size(), 1u);
            const MessageRequest& asked = Script().messages[0];
            EXPECT_EQ(asked.buttons, c.captions);
            EXPECT_EQ(asked.cancelIndex, c.cancelIndex);
            EXPECT_EQ(asked.explanation, "This action cannot be undone.");
            EXPECT_EQ(asked.icon, MessageIcon::Caution);
            std::string name = b == dialog.ActionButton            ? "action"
                               : b == dialog.CancelButton          ? "cancel"
                               : b == dialog.AlternateActionButton ? "alternate"
                                                                   : "?";
            EXPECT_EQ(name, c.pressed[i]);
        }
    }
}

// --- open and folder dialogs -----------------------------------------------------------------

TEST(Dialogs, OpenAndFolderDialogsAskTheResponderAndGiveTheChoiceOrNil) {
    // fileAnswers are taken one per dialog in order; a path is the choice and nullopt is a cancel.
    auto all = New<FileType>();
    all->Name = "all";
    OpenDialog open;
    open.Title = "Select a resource file";
    open.Filter = all;
    Script().fileAnswers = {"/home/u/notes.txt", std::nullopt};
    Ref<FolderItem> chosen = open.ShowModal();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->NativePath(), "/home/u/notes.txt");
    EXPECT_TRUE(open.ShowModal().IsNil()) << "cancelled";

    SelectFolderDialog folder;
    folder.ActionButtonCaption = "Select a Folder";
    folder.InitialDirectory = New<FolderItem>("/home/u");
    Script().fileAnswers = {"/home/u/Taxes"};
    ASSERT_TRUE(folder.ShowModal());
    // The single folder answer was used by the dialog above, so SelectFolder and GetOpenFolderItem
    // find no answer left and both return nil.
    EXPECT_TRUE(SelectFolder().IsNil()) << "no answer left: cancelled";
    EXPECT_TRUE(GetOpenFolderItem(all).IsNil());

    // The five requests are the two open dialogs, the folder dialog, SelectFolder and
    // GetOpenFolderItem, in that order.
    const auto& asked = Script().fileDialogs;
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].kind, FileDialogRequest::OpenFile);
    EXPECT_EQ(asked[0].title, "Select a resource file");
    ASSERT_TRUE(asked[0].filter);
    EXPECT_EQ(asked[0].filter->Name, "all");
    EXPECT_EQ(asked[2].kind, FileDialogRequest::SelectFolder);
    EXPECT_EQ(asked[2].actionCaption, "Select a Folder");
    // The initial folder is recorded as its path, not as the FolderItem.
    EXPECT_EQ(asked[2].initialFolder, "/home/u");
    EXPECT_TRUE(asked[2].filter.IsNil());
    EXPECT_EQ(asked[3].kind, FileDialogRequest::SelectFolder);
    EXPECT_EQ(asked[4].kind, FileDialogRequest::OpenFile);
    EXPECT_EQ(asked[4].filter, all);
}

TEST(Dialogs, QtOpenDialogFiltersByTheTypeAndReturnsTheFileChosen) {
    // The file must exist on disk for the real file dialog to select and accept it.
    TestEnv::WriteFile(TestEnv::Root() + "/pick/budget.csv", "x");
    auto text = New<FileType>();
    text->Name = "text";
    // The comma-separated extensions with spaces become one filter, "text (*.txt *.csv)", as
    // checked below.
    text->Extensions = "txt, csv";
    QStringList filters;
    QString accept;
    AnswerQtDialog([&](QWidget& shown) {
        auto* dialog = qobject_cast<QFileDialog*>(&shown);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        accept = dialog->labelText(QFileDialog::Accept);
        dialog->selectFile(QString::fromStdString(TestEnv::Root() + "/pick/budget.csv"));
        // accept is a slot of the dialog, so it is called by name through the meta-object, as a
        // user's confirmation would be.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    OpenDialog open;
    open.Filter = text;
    open.ActionButtonCaption = "Choose";
    open.InitialDirectory = New<FolderItem>(TestEnv::Root() + "/pick");
    Ref<FolderItem> chosen = open.ShowModal();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->NativePath(), TestEnv::Root() + "/pick/budget.csv");
    EXPECT_EQ(filters, QStringList{"text (*.txt *.csv)"});
    EXPECT_EQ(accept, "Choose");
}

// --- pop-up menus -----------------------------------------------------------------------------

namespace {
// Builds a menu of four items in a fixed order, so Item(1) is "Folder" and Item(3) is "Email
// Address".
Ref<MenuItem> LinkMenu() {
    auto menu = New<MenuItem>();
    for (const char* text : {"File", "Folder", "Web Address", "Email Address"}) {
        auto item = New<MenuItem>();
        item->Text = text;
        menu->Append(item);
    }
    return menu;
}
} // namespace

TEST(Dialogs, PopUpReturnsTheChosenItemOrNil) {
    Ref<MenuItem> menu = LinkMenu();
    // Pop-up answers name the item by its text; nullopt stands for a dismissed menu.
    Script().popUpAnswers = {"Folder", std::nullopt};
    // PopUp with no coordinates is recorded as shown at the mouse, and with coordinates as shown
    // at that point.
    EXPECT_EQ(menu->PopUp(), menu->Item(1));
    EXPECT_TRUE(menu->PopUp(120, 340).IsNil()) << "dismissed";
    ASSERT_EQ(Script().popUps.size(), 2u);
    EXPECT_EQ(Script().popUps[0].menu, menu);
    EXPECT_TRUE(Script().popUps[0].atMouse);
    EXPECT_FALSE(Script().popUps[1].atMouse);
    EXPECT_EQ(Script().popUps[1].x, 120);
    EXPECT_EQ(Script().popUps[1].y, 340);
}

TEST(Dialogs, QtPopUpOffersTheItemsInOrderAndReturnsTheOneTriggered) {
    Ref<MenuItem> menu = LinkMenu();
    // Disabling "Web Address" checks that an item's Enabled state carries over to its Qt action.
    menu->Item(2)->Enabled = false;
    QStringList texts;
    std::vector<bool> enabled;
    AnswerQtDialog([&](QWidget& shown) {
        auto* qmenu = qobject_cast<QMenu*>(&shown);
        ASSERT_NE(qmenu, nullptr);
        for (QAction* a : qmenu->actions()) {
            texts << a->text();
            enabled.push_back(a->isEnabled());
        }
        // Making the fourth action active and pressing Return triggers it the way a keyboard user
        // would, so PopUp must return Item(3).
        qmenu->setActiveAction(qmenu->actions().at(3));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(qmenu, &enter);
    });
    EXPECT_EQ(menu->PopUp(10, 10), menu->Item(3));
    EXPECT_EQ(texts, QStringList({"File", "Folder", "Web Address", "Email Address"}));
    EXPECT_EQ(enabled, std::vector<bool>({true, true, false, true}));
}

// --- page setup and printing -------------------------------------------------------------------

TEST(Dialogs, PageSetupChangesTheLayoutOnlyWhenConfirmed) {
    // A default layout is the starting point, and it is also what the first request records.
    PageLayout layout;
    PageLayout landscape = layout;
    landscape.landscape = true;
    landscape.marginLeft = 36;
    // The first answer confirms with a landscape layout that has a 36-point left margin; the
    // second, nullopt, cancels.
    Script().pageSetupAnswers = {landscape, std::nullopt};
    EXPECT_TRUE(ShowPageSetupDialog(layout));
    EXPECT_EQ(layout, landscape);
    EXPECT_FALSE(ShowPageSetupDialog(layout));
    EXPECT_EQ(layout, landscape) << "a cancelled dialog changes nothing";
    ASSERT_EQ(Script().pageSetups.size(), 2u);
    EXPECT_EQ(Script().pageSetups[0], PageLayout());
}

// Without a system printer the page setup dialog shows its own combo boxes and spin boxes, found
// here by object name.
TEST(Dialogs, PageSetupWithoutAPrinterStillSetsPaperOrientationAndMargins) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a system printer is installed";
    PageLayout layout;
    AnswerQtDialog([](QWidget& dialog) {
        auto* paper = dialog.findChild<QComboBox*>("paper");
        auto* orientation = dialog.findChild<QComboBox*>("orientation");
        auto* left = dialog.findChild<QDoubleSpinBox*>("marginLeft");
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_TRUE(paper && orientation && left && buttons);
        EXPECT_TRUE(paper->currentText().startsWith("Letter"));
        // The paper combo box stores the QPageSize id as item data, so A4 is selected by that id.
        paper->setCurrentIndex(paper->findData(static_cast<int>(QPageSize::A4)));
        orientation->setCurrentIndex(1);
        // 25.4 entered in the spin box comes back as 72 points below, which is one inch, so the
        // margin spin box works in millimetres.
        left->setValue(25.4);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(ShowPageSetupDialog(layout));
    // A4 is 210 by 297 mm, or about 595.3 by 841.9 points, and the width and height are expected
    // unswapped even though landscape is chosen.
    EXPECT_NEAR(layout.paperWidth, 595.3, 0.5);
    EXPECT_NEAR(layout.paperHeight, 841.9, 0.5);
    EXPECT_TRUE(layout.landscape);
    EXPECT_NEAR(layout.marginLeft, 72, 0.01);
    EXPECT_EQ(layout.marginTop, 18) << "a margin left alone keeps its value";

    // The second dialog changes the orientation and then cancels, so the layout must stay as the
    // first dialog left it.
    const PageLayout before = layout;
    AnswerQtDialog([](QWidget& dialog) {
        dialog.findChild<QComboBox*>("orientation")->setCurrentIndex(0);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(ShowPageSetupDialog(layout));
    EXPECT_EQ(layout, before) << "a cancelled dialog changes nothing";
}

TEST(Dialogs, PrintDialogGivesPageGraphicsInPointsThatWriteThePDF) {
    PageLayout layout;
    layout.landscape = true;
    const std::string pdf = TestEnv::Root() + "/pages.pdf";
    PrintDestination destination;
    destination.pdfFile = pdf;
    destination.layout = layout;
    // The first print request is cancelled and the second prints to the PDF file with the
    // landscape layout.
    Script().printAnswers = {std::nullopt, destination};

    EXPECT_TRUE(ShowPrintDialog(layout).IsNil()) << "cancelled";
    EXPECT_FALSE(TestEnv::Exists(pdf));
    {
        Ref<Graphics> g = ShowPrintDialog(layout);
        ASSERT_TRUE(g);
        // The drawing area is the landscape Letter page, 792 by 612 points, less 36 points on each
        // axis for the default layout's margins.
        EXPECT_EQ(g->Width(), 792 - 36);
        EXPECT_EQ(g->Height(), 612 - 36);
        g->DrawString("Page one", 10, 20);
        // Each page drawn becomes one page object in the PDF, so this call gives the two pages
        // counted below.
        g->NextPage();
        g->DrawLine(0, 0, g->Width(), g->Height());
        // The surrounding block lets the Graphics reference go out of scope before the file is
        // read.
        EndPrint(g);
    }
    ASSERT_EQ(Script().printDialogs.size(), 2u);
    EXPECT_EQ(Script().printDialogs[1], layout);
    const std::string written = TestEnv::ReadFile(pdf);
    // rfind with position 0 only matches at the very start, so this checks that the file begins
    // with the PDF header.
    EXPECT_EQ(written.rfind("%PDF", 0), 0u);
    // The word boundary keeps the /Pages tree object from counting as a page.
    const std::regex page(R"(/Type\s*/Page\b)");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(written.begin(), written.end(), page), std::sregex_iterator()), 2);
    // Both pages are landscape Letter, in points.
    const std::regex box(R"(/MediaBox \[0 0 792(\.0+)? 612(\.0+)?\])");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(written.begin(), written.end(), box), std::sregex_iterator()), 2);
}

TEST(Dialogs, PrinterDialogTakesTheLayoutChosenAndTellsPagesThatCannotBeWritten) {
    PrinterSetup setup;
    // The setup string gives a portrait Letter page with 36-point margins, and the print
    // destination turns it to landscape.
    setup.SetSetupString("PageSetup;version=1;paper=Letter;orientation=portrait;margins=36,36,36,36");
    PrintDestination destination;
    destination.pdfFile = TestEnv::Root() + "/no such folder/pages.pdf";
    destination.layout = setup.layout;
    destination.layout.landscape = true;
    Script().printAnswers = {destination};

    // The PDF path lies in a folder that does not exist, so no Graphics is returned and the
    // responder is given the error message checked below.
    EXPECT_TRUE(OpenPrinterDialog(setup, "Trip").IsNil());
    ASSERT_EQ(Script().printDocumentNames, std::vector<std::string>{"Trip"});
    // The layout chosen in the dialog is copied into the setup even though nothing could be
    // written.
    EXPECT_TRUE(setup.layout.landscape) << "the setup follows the dialog";
    EXPECT_EQ(Script().MessageTexts(),
              std::vector<std::string>{"The pages could not be printed to the file \"" + destination.pdfFile +
                                       "\"."});
}

TEST(Dialogs, WithoutPrintersThePrintDialogOffersAPDFNamedAfterTheDocumentInTheHomeFolder) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    const std::string home = TestEnv::Root() + "/home";
    std::filesystem::create_directories(home);
    // HOME is saved so it can be put back, because SuggestedPDFPath builds its path in the home
    // folder.
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    // Surrounding spaces and tabs are dropped and a slash becomes a dash, so " Trip/2024\t" gives
    // Trip-2024.pdf; a name of only dots gives Untitled.pdf.
    EXPECT_EQ(SuggestedPDFPath(" Trip/2024\t"), home + "/Trip-2024.pdf");
    EXPECT_EQ(SuggestedPDFPath("..."), home + "/Untitled.pdf");

    // Confirmed as it opens, with its defaults.
    AnswerQtDialog([](QWidget& dialog) { Click(dialog, "&Print"); });
    PrinterSetup setup;
    setup.SetSetupString("PageSetup;version=1;paper=Letter;orientation=landscape;margins=36,36,36,36");
    {
        Ref<Graphics> pages = OpenPrinterDialog(setup, "Trip");
        ASSERT_TRUE(pages);
        pages->DrawString("Printed", 10, 20);
        EndPrint(pages);
    }
    // HOME is restored before the file is read; the PDF was already written under the temporary
    // home as Trip.pdf.
    setenv("HOME", oldHome.c_str(), 1);
    const std::string written = TestEnv::ReadFile(home + "/Trip.pdf");
    EXPECT_EQ(written.rfind("%PDF", 0), 0u);
    // The landscape orientation from the setup string survives the dialog confirmed with its
    // defaults.
    EXPECT_TRUE(setup.layout.landscape);
}
