// The application object: its title, and the one place where errors that leave an event
// handler are caught and shown.
#pragma once

#include <QApplication>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>

// The program's QApplication. An error (any std::exception, our Exception among them) that
// leaves an event handler is caught in notify() and shown in the error box: the error icon,
// an OK button, the application's Title() as its title, and the message with a full stop
// added when its last character comes after '.' in character order. The program goes on.
class TApplication : public QApplication {
public:
    // Shows one error: the title and the text as they will stand in the box.
    using ErrorBox = std::function<void(const QString& title, const QString& text)>;

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The running application object, or null before it exists and after it is gone.
    static TApplication* Instance() noexcept;

    const QString& Title() const noexcept { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Replaces the box that shows errors (tests record the calls instead); an empty
    // function restores the message box.
    void SetErrorBox(ErrorBox box);

    // Shows error as an error that left an event handler. Also for errors caught where an
    // event handler must go on, as the window's creation does.
    void HandleException(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;

    // The help event: asked for every help command. It gives whether it handled the command,
    // and clears callHelp when the command needs no help engine after it.
    using HelpEvent =
        std::function<bool(std::uint16_t command, std::intptr_t data, bool& callHelp)>;
    HelpEvent OnHelp;
    // The help file the program's help commands are about, a file name in its folder.
    QString HelpFile;

    // Runs a help command through OnHelp and gives its answer; false when OnHelp is unset.
    bool HelpCommand(std::uint16_t command, std::intptr_t data);

private:
    QString title_;
    ErrorBox errorBox_;
    bool showingError_ = false;
};

// Runs handler, one of ours that Qt calls (a slot, a callback, an event filter), and shows an
// error that leaves it as notify() would. Errors must not unwind through Qt's own code, which
// is built without cleanup for them: what its frames hold would leak or be left half done.
template <class Handler> void CallEventHandler(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        TApplication* application = TApplication::Instance();
        if (application == nullptr)
            throw;
        application->HandleException(error);
    }
}

// The text the error box shows for message: a full stop is added when the message's last
// character comes after '.' in character order ("Out of memory" gives "Out of memory.",
// "Done." and "Error!" stay as they are, the empty text stays empty).
QString ErrorBoxText(const QString& message);
