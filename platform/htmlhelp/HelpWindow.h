// The help engine's window: one help file's pages in a browser.
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class TChmArchive;

// Shows pages of a help file: pages, style sheets and pictures come from the file (as URLs
// "chm:/path"), never from the disk or the network. A click on a link to a page of the file
// follows it; links out of the file are ignored, so that help never starts anything else.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    THelpBrowser(const TChmArchive& archive, QWidget* parent);

    // The URL of the page at path inside the help file ("/index.htm").
    static QUrl PageUrl(const std::string& path);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);
    // The path inside the help file that url names, or nothing when it names none.
    std::optional<std::string> ArchivePath(const QUrl& url) const;

    const TChmArchive& archive_;
};

// A top-level window without an owner that holds its help file open while it lives, titled
// with the file's title or "Glyphory Help", showing the file's default topic first. It is
// deleted when closed.
class THelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit THelpWindow(std::unique_ptr<TChmArchive> archive);
    ~THelpWindow() override;

    THelpBrowser* Browser() const { return browser_; }

private:
    std::unique_ptr<TChmArchive> archive_;
    THelpBrowser* browser_ = nullptr;
};
