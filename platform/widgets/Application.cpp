#include "widgets/Application.h"

#include <QMessageBox>

#include <utility>

namespace {

TApplication* theApplication = nullptr;

// Modal, so that the program goes on only once the user has read the error.
void ShowErrorMessage(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(applicationName()), errorBox_(ShowErrorMessage) {
    theApplication = this;
}

TApplication::~TApplication() {
    if (theApplication == this) {
        theApplication = nullptr;
    }
}

TApplication* TApplication::Instance() noexcept {
    return theApplication;
}

void TApplication::SetErrorBox(ErrorBox box) {
    errorBox_ = box ? std::move(box) : ErrorBox(ShowErrorMessage);
}

void TApplication::HandleException(const std::exception& error) {
    const QString text = ErrorBoxText(QString::fromLocal8Bit(error.what()));
    // The box runs its own event loop. An error met there would open a box over the box, and a
    // handler that fails on every event (a timer, a paint) would stack them without end: such
    // errors go to the log while the first box is up.
    if (showingError_) {
        qCritical("%s", qUtf8Printable(text));
        return;
    }
    showingError_ = true;
    // Whatever leaves the box would leave notify() and end the program: log it instead of
    // showing it, which could only fail the same way.
    try {
        errorBox_(title_, text);
    } catch (const std::exception& boxError) {
        qCritical("%s", qUtf8Printable(text));
        qCritical("The error box failed: %s", boxError.what());
    } catch (...) {
        qCritical("%s", qUtf8Printable(text));
        qCritical("The error box failed");
    }
    showingError_ = false;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
        return false;
    }
}

bool TApplication::HelpCommand(std::uint16_t command, std::intptr_t data) {
    if (!OnHelp)
        return false;
    bool callHelp = true;
    return OnHelp(command, data, callHelp);
}

QString ErrorBoxText(const QString& message) {
    QString text = message;
    if (!text.isEmpty() && text.back().unicode() > u'.') {
        text += u'.';
    }
    return text;
}
