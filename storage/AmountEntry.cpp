/*
 * Checks typed amounts with ReadAmount and turns a refusal into a message for the user. Text that
 * is still what the field or cell held passes without a check.
 */
#include "storage/AmountEntry.h"

#include "platform/Interaction.h"
#include "platform/Listbox.h"
#include "platform/Text.h"
#include "storage/StoredText.h"

std::string AmountRefusal(const std::string& text) {
    bool beyondRange = false;
    // When ReadAmount fails with beyondRange set, the too-large message is chosen over the
    // not-an-amount one.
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

std::string TakeTypedAmountCell(Listbox& list, int row, int column) {
    const std::string typed = list.EndingText();
    // Unchanged text returns before any check, so a stored non-amount survives an edit that
    // changes nothing. The stored-text check runs before the amount check.
    if (typed == list.Cell(row, column)) return "";
    if (auto refusal = KeptTextRefusal(typed); !refusal.empty()) return refusal;
    if (auto refusal = AmountRefusal(typed); !refusal.empty())
        return refusal + " The previous amount was kept.";
    list.SetCell(row, column, typed);
    return "";
}
