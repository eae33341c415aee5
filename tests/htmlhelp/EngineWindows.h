// The help engine's windows as the tests open and count them.
#pragma once

#include "HtmlHelp.h"

#include <QApplication>
#include <QTextBrowser>
#include <QWidget>

#include <string>

inline QWidget* ShowHelp(const std::string& file) {
    return static_cast<QWidget*>(HtmlHelpA(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0));
}

inline QTextBrowser* BrowserOf(QWidget* window) {
    return window->findChild<QTextBrowser*>();
}

// The engine's windows that are still there.
inline int HelpWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += BrowserOf(widget) != nullptr;
    return count;
}
