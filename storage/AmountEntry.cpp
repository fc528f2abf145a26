#include "storage/AmountEntry.h"

#include "platform/Interaction.h"
#include "platform/Listbox.h"
#include "platform/Text.h"
#include "storage/StoredText.h"

std::string AmountRefusal(const std::string& text) {
    bool beyondRange = false;
    if (ReadAmount(text, &beyondRange)) return "";
    if (beyondRange) return "\"" + text + "\" is too large an amount. Please type a smaller amount.";
    return "\"" + text + "\" is not an amount. Please type an amount such as 1500, 1,500.25 or $1,500.";
}

bool AcceptTypedAmount(const std::string& text, const std::string& unchanged) {
    if (text == unchanged) return true;
    const std::string refusal = AmountRefusal(text);
    if (!refusal.empty()) MsgBox(refusal);
    return refusal.empty();
}

bool AcceptEditedAmountCell(Listbox& list, int row, int column, const std::string& before) {
    if (!AcceptEditedCell(list, row, column, before)) return false;
    const std::string text = list.Cell(row, column);
    if (text == before) return true;
    const std::string refusal = AmountRefusal(text);
    if (refusal.empty()) return true;
    MsgBox(refusal + " The previous amount was kept.");
    list.SetCell(row, column, before);
    return false;
}
