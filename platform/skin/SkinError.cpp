#include "skin/SkinError.h"

ESkinError::ESkinError(const std::string& detail) : Exception("Skin error: " + detail) {}

void FailSkin(const QString& detail) {
    throw ESkinError(detail.toStdString());
}
