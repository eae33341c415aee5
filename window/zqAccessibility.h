// What a screen reader is told of the window's controls: their names, roles and actions.
#pragma once

class QLineEdit;
class QWidget;
class TfrmGlyphory;

// Roles are taken the first time anything asks for a widget's accessible interface, which a
// change of its title or text does while a reader listens: each is given before that.

// The window: a frame named by its caption. Runs before anything of the window is set.
void DescribeWindow(TfrmGlyphory& form);

// The box drawn around the number: decoration, of no role a reader would name (a plain frame
// reads as a window of its own). Runs right after the box is made.
void DescribeNumberBox(QWidget* box);

// The edit box: its text read whole and its words up to the last without freezing the
// program. Runs right after the box is made.
void DescribeEditBox(QLineEdit* box);

// Names the window's controls: the step buttons (push buttons of their own), the edit box and
// the list; "No. Characters" labels the number it stands beside. Nothing of the window's look
// or of its focus order changes. Runs once the controls exist, before the window shows.
void DescribeControls(TfrmGlyphory& form);

// The web-address label, made later than the rest: a link named by its text whose activation
// opens the address as a click does. Runs right after the label is made, before its text.
void DescribeWebLink(TfrmGlyphory& form);
