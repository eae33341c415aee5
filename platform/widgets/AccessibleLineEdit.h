// What a screen reader is told of a one-line edit box: its text, caret and selection, read
// through the same interface Qt gives its line edits, without two of that interface's faults
// in Qt 6.4.
#pragma once

class QLineEdit;

// Gives edit the accessible interface of AccessibleLineEdit.cpp. Qt's own reports each
// character as a run of text attributes of its own, empty (a reader that puts the text
// together from those runs, as Orca does, drops the last letter), and asked for the word or
// sentence at the end of the text it never returns, which freezes the program. Here the text
// is one run, and a word or sentence at the end is the one the text ends with. Must be called
// before anything asks for the edit box's accessible interface, so best right after it is made.
void SetAccessibleLineEdit(QLineEdit* edit);
