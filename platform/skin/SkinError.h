// The error a skin that cannot be read raises.
#pragma once

#include "runtime/Exceptions.h"

#include <QString>

#include <string>

// A skin that cannot be read: "Skin error: " and what is wrong, naming the section and key.
class ESkinError : public Exception {
public:
    explicit ESkinError(const std::string& detail);
};

// Raises ESkinError with detail.
[[noreturn]] void FailSkin(const QString& detail);
