// Bringing a window forward at another program's request, as the window system allows it: with
// the activation token (Wayland) or startup id (X11) that a launcher handed to that program.
#pragma once

#include <string>

class QWidget;

// Asks the window system to raise window and give it the focus.
//  - Wayland: the compositor is asked through xdg-activation with token; without a token (or
//    without the protocol) Qt asks with a token of its own, which a compositor that guards
//    focus may refuse.
//  - X11: the window manager is asked through _NET_ACTIVE_WINDOW, with the launcher's time
//    taken from the startup id's "_TIME<n>" part when it has one, so that a manager that
//    prevents focus stealing sees that the user asked; the launcher's startup notification
//    for that id is ended ("remove").
//  - elsewhere (and as the fallback): QWidget::raise and activateWindow.
// token must pass IsActivationToken or be empty. Raises nothing.
void ActivateWindow(QWidget& window, const std::string& token);

// The X11 user time in a startup id "<anything>_TIME<digits>": the digits as a 32-bit number;
// 0 (X11's CurrentTime) when id has no such part or the number does not fit.
unsigned long StartupIdTime(const std::string& id);
