#include "workspace/MainWindow.h"

#include "platform/Application.h"
#include "shell/App.h"
#include "shell/MenuBar1.h"
#include "storage/ListboxManager.h"

Ref<class MainWindow> MainWindow() { return ImplicitInstance<class MainWindow>(); }

void MainWindow::Layout() {
    MenuBar = MenuBar1();
    SetTitle("Pennyloft");
    SetDesignSize(971, 676);
    MinWidth = 835;
    MinHeight = 500;
    MaxWidth = 32000;
    MaxHeight = 32000;
    Frame = DocumentWindow;
    Placement = PlaceMainScreen;
}

void MainWindow::CreateControls() {
    budgetList = AddControl(New<Listbox>());
    budgetList->Name = "budgetList";
    budgetList->SetBounds(13, 0, 173, 428);
    budgetList->SetEnableDragReorder(true);
    budgetList->AddRow("BUDGETS");

    categoryBox = AddControl(New<Listbox>());
    categoryBox->Name = "categoryBox";
    categoryBox->SetColumnCount(7);
    categoryBox->SetBounds(227, 41, 717, 165);

    expenseBox = AddControl(New<Listbox>());
    expenseBox->Name = "expenseBox";
    expenseBox->SetColumnCount(5);
    expenseBox->SetSelectionType(Listbox::SelectionMultiple);
    expenseBox->SetBounds(225, 300, 715, 300);

    resourceList = AddControl(New<Listbox>());
    resourceList->Name = "resourceList";
    resourceList->SetColumnCount(3);
    resourceList->SetVisible(false);

    notesFld = AddControl(New<TextArea>());
    notesFld->Name = "notesFld";
    notesFld->SetVisible(false);

    Timer1 = AddControl(New<Timer>());
    Timer1->Name = "Timer1";
    Timer1->SetPeriod(100);
    Timer1->SetMode(Timer::ModeSingle);
    Timer6 = AddControl(New<Timer>());
    Timer6->Name = "Timer6";
    Timer6->SetPeriod(100);
    Timer6->SetMode(Timer::ModeOff);
    Timer6->Action = [this] { Timer6_Action(); };
    Timer7 = AddControl(New<Timer>());
    Timer7->Name = "Timer7";
    Timer7->SetPeriod(100);
    Timer7->SetMode(Timer::ModeOff);
}

void MainWindow::Event_Open() {
    if (auto* app = App()) app->appOpening = false;
}

void MainWindow::Event_Close() {
    if (budgetList->ListIndex() >= 0) {
        ListboxManager::saveListBox(expenseBox, theBudget + theCategory + "ExpenseData");
        ListboxManager::saveListBox(categoryBox, theBudget + "CategoryData");
    }
    saveNotes(theBudget);
    saveWindowData();
    Quit();
}

void MainWindow::Timer6_Action() {
    for (int row = resourceList->ListCount() - 1; row >= 0; --row)
        if (resourceList->Cell(row, 1).empty()) resourceList->RemoveRow(row);
}
