// The help engine's window: one help file's pages in a browser.
#pragma once

#include "HelpResources.h"

#include <QTextBrowser>
#include <QWidget>

#include <memory>

class TChmArchive;

// Shows pages of a help file: pages, style sheets and pictures come from the file (as URLs
// "chm:/path", HelpResources.h), never from the disk or the network. A click on a link to a
// page of the file follows it; links out of the file are ignored, so that help never starts
// anything else.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    THelpBrowser(const TChmArchive& archive, QWidget* parent);

    // Every request of the page's document ends here, whatever its URL: the browser's own
    // loader, which reads local files, is never asked.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);
    QUrl Absolute(const QUrl& url) const;

    THelpResources resources_;
};

// A top-level window of the platform's own kind (framed, resizable, not skinned) without an
// owner, that holds its help file open while it lives, titled with the file's title or
// "Glyphory Help", showing the file's default topic first. Its size and place keep it, frame
// included, inside the available area of the screen it opens on. It is deleted when closed.
class THelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit THelpWindow(std::unique_ptr<TChmArchive> archive);
    ~THelpWindow() override;

    THelpBrowser* Browser() const { return browser_; }

private:
    void FitToScreen();

    std::unique_ptr<TChmArchive> archive_;
    THelpBrowser* browser_ = nullptr;
};
