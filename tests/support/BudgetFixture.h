#pragma once
// A main window over a fresh data folder, with helpers to fill its lists and read the
// files it writes.

#include "TestEnvironment.h"

#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class BudgetFixture : public ::testing::Test {
protected:
    Ref<class MainWindow> main;

    void SetUp() override;

    std::string Support() const;
    std::string Books() const;
    std::string BookFile(const std::string& name) const { return Books() + "/" + name; }
    std::string Read(const std::string& path) const { return TestEnv::ReadFile(path); }

    // Adds the budget row "  name" and selects it (without opening it).
    void SelectBudget(const std::string& name);
    void AddCategory(const std::vector<std::string>& cells);
    void AddExpense(const std::vector<std::string>& cells);
    std::vector<std::string> RowOf(const Ref<Listbox>& list, int row) const;
};
