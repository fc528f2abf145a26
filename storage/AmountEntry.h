#pragma once
// Amounts typed by a person, into an expense or allotment cell or a dialog's amount field:
// read as meant ("$1,500" is 1500.00, see ReadAmount); text that is no amount is refused
// with a message that names it, and nothing of it reaches a list or a file.

#include <string>

class Listbox;

// "" when the text is an amount; otherwise the plain message that names it and says what
// to type instead.
std::string AmountRefusal(const std::string& text);

// For an amount field of a dialog: true when its text is an amount, or still `unchanged` (the
// text the field was filled with, which may be a file's text that is no amount and is then
// kept as it stands); otherwise the user is told and the field keeps the text to mend.
bool AcceptTypedAmount(const std::string& text, const std::string& unchanged = {});

// For an amount cell whose in-place edit is ending (as TakeTypedCell): "" when the typed
// text can be stored and is an amount, or is still the cell's text (a file's text that is no
// amount stays as it stands), and the cell takes it; otherwise the message that tells the
// user why, and the cell keeps its amount.
std::string TakeTypedAmountCell(Listbox& list, int row, int column);
