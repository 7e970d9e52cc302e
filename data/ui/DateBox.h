#pragma once
// How a date box (QDateEdit) takes what the operator types. A date edit of
// its own splits the text into day, month and year sections, so a "/" typed
// after the day jumps over the month and digits typed after a click land in
// whichever section was under the pointer. Here the first printable key after
// the box got the focus (by Tab, by a click, by a shortcut) starts a fresh
// text; Tab, Shift+Tab, Enter, an arrow key or leaving the box reads it whole
// with parseTypedDate(): "15/06/2026", "15062026", "5/6/2026", "15/06/26".
// A text that is no date, or a date outside the box's range, is refused with
// a warning and the box shows its date again (keeping the focus when the
// operator tried to go on with Tab or Enter). Escape drops what was typed.
// Tab and Shift+Tab leave the box (the arrow keys still walk its sections).
// A time box (QTimeEdit) takes a typed time the same way: "9.05", "09:05",
// "0905" (parseTypedTime()); "25.00" is refused.
//
// The accessibility conventions give this to every date and time box of the
// program when it is polished; the field binder gives it to the boxes it
// binds.
class QDateEdit;
class QTimeEdit;

namespace quadrillo {

void acceptTypedDates(QDateEdit *edit);
void acceptTypedTimes(QTimeEdit *edit);

} // namespace quadrillo
