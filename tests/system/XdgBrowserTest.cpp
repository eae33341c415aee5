// Finding the desktop's program for a kind of file: MIME globs, default applications, desktop
// entries and their Exec lines, each against a folder tree made for the test.
#include "system/XdgBrowser.h"
#include "system/XdgFormats.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A home folder, two system data folders and one system configuration folder below a
// temporary folder, holding the files given by their paths relative to it.
class XdgTree {
public:
    explicit XdgTree(const Files& files = {}) {
        for (const auto& [path, content] : files)
            Put(path, content);
    }

    // Files in bin/, the tree's PATH, are made executable.
    void Put(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = std::filesystem::path(dir_.Path()) / relative;
        std::filesystem::create_directories(path.parent_path());
        dir_.Write(relative, content);
        if (relative.starts_with("bin/"))
            MakeExecutable(relative);
    }

    void MakeExecutable(const std::string& relative) const {
        std::filesystem::permissions(dir_.Path() + "/" + relative,
                                     std::filesystem::perms::owner_all);
    }

    std::string Root() const { return dir_.Path(); }

    XdgEnvironment Env(const std::string& desktop = "") const {
        XdgEnvironment env;
        env.home = Root() + "/home";
        env.dataDirs = Root() + "/sys1:" + Root() + "/sys2";
        env.configDirs = Root() + "/etc";
        env.currentDesktop = desktop;
        env.path = Root() + "/bin";
        return env;
    }

private:
    TempDir dir_;
};

const std::string UserApps = "home/.local/share/applications/";
const std::string UserConfig = "home/.config/";
const std::string SysApps = "sys1/applications/";

std::string Entry(const std::string& exec, const std::string& more = "") {
    return "[Desktop Entry]\nType=Application\nName=App\n" + more + "Exec=" + exec + "\n";
}

std::string Defaults(const std::string& ids, const std::string& group = "Default Applications") {
    return "[" + group + "]\ntext/html=" + ids + "\n";
}

TEST(XdgFolders, FollowTheVariablesAndTheirDefaults) {
    struct Case {
        XdgEnvironment env;
        std::vector<std::string> data;
        std::vector<std::string> config;
    };
    const Case cases[] = {
        {{.home = "/h"},
         {"/h/.local/share", "/usr/local/share", "/usr/share"},
         {"/h/.config", "/etc/xdg"}},
        {{.home = "/h/",
          .dataHome = "/d/",
          .dataDirs = "/a:rel:/b/",
          .configHome = "/c",
          .configDirs = "/x::/y"},
         {"/d", "/a", "/b"},
         {"/c", "/x", "/y"}},
        // Relative folders are no folders; without HOME there is no user folder at all.
        {{.home = "", .dataHome = "rel", .configHome = "rel"},
         {"/usr/local/share", "/usr/share"},
         {"/etc/xdg"}},
        {{.home = "relative", .dataDirs = "rel"}, {}, {"/etc/xdg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XdgDataFolders(c.env), c.data) << c.env.home << " " << c.env.dataDirs;
        EXPECT_EQ(XdgConfigFolders(c.env), c.config) << c.env.home << " " << c.env.configDirs;
    }
}

TEST(XdgMimeType, HeaviestGlobWinsThenTheMoreImportantFolder) {
    const XdgTree tree({
        {"home/.local/share/mime/globs2", "# weight:type:glob\n"
                                          "50:text/html:*.htm\n"
                                          "50:text/x-home:*.same\n"
                                          "40:text/x-light:*.weight\n"
                                          "50:text/x-hidden:__NOGLOBS__\n"
                                          "x:text/x-bad:*.bad\n"
                                          "garbage\n"
                                          "50:text/x-crlf:*.crlf\r\n"},
        {"sys1/mime/globs2", "80:text/x-heavy:*.weight\n"
                             "50:text/x-sys:*.same\n"
                             // As the real database has them, each with and without "cs".
                             "50:text/x-c++src:*.C:cs\n"
                             "50:text/x-c++src:*.C\n"
                             "50:text/x-csrc:*.c:cs\n"
                             "50:text/x-csrc:*.c\n"
                             "50:text/x-upper:*.CC\n"
                             "50:text/x-lower:*.cc\n"
                             "50:application/x-star:*.tar.*\n"
                             "50:application/x-middle:a*.mid\n"
                             "60:text/plain:*.TXT\n"},
        // Ignored: the folder has globs2.
        {"sys1/mime/globs", "text/x-ignored:*.ign\n"},
        // Read: the folder has no globs2.
        {"sys2/mime/globs", "application/x-old:*.old\n"
                            "text/x-hidden:*.hid\n"},
    });
    const std::pair<const char*, const char*> cases[] = {
        {".htm", "text/html"},
        {"htm", "text/html"},
        {".HtM", "text/html"},
        {".same", "text/x-home"},    // equal weights: the user's folder first
        {".weight", "text/x-heavy"}, // heavier, though from a less important folder
        {".C", "text/x-c++src"},
        {".c", "text/x-csrc"},
        {".cc", "text/x-lower"}, // letter for letter, though later
        {".Cc", "text/x-upper"}, // neither exactly: the earlier line
        {".txt", "text/plain"},
        {".old", "application/x-old"},
        {".crlf", "text/x-crlf"},
        {".hid", ""}, // the user's folder hides the system's globs for the type
        {".ign", ""},
        {".bad", ""},
        {".tar.gz", ""},
        {".mid", ""},
        {".unknown", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(MimeTypeForExtension(extension, tree.Env()), type) << extension;
}

TEST(XdgDefaultApplication, ListsAreReadInTheirOrder) {
    const std::string web = Entry("web %u");
    struct Case {
        const char* name;
        Files files;
        const char* desktop;
        std::string expected;
    };
    const Case cases[] = {
        {"desktop lists first, desktops lower-cased, in their order",
         {{UserConfig + "gnome-mimeapps.list", Defaults("b.desktop")},
          {UserConfig + "mimeapps.list", Defaults("a.desktop")},
          {"etc/test-mimeapps.list", Defaults("c.desktop")},
          {SysApps + "a.desktop", web},
          {SysApps + "b.desktop", web},
          {SysApps + "c.desktop", web}},
         "Test:GNOME",
         "b.desktop"},
        {"configuration folders before data folders",
         {{UserApps + "mimeapps.list", Defaults("a.desktop")},
          {"etc/mimeapps.list", Defaults("b.desktop")},
          {SysApps + "a.desktop", web},
          {SysApps + "b.desktop", web}},
         "",
         "b.desktop"},
        {"the first installed entry",
         {{UserConfig + "mimeapps.list",
           Defaults("missing.desktop;hidden.desktop;try.desktop; web.desktop ;")},
          {SysApps + "hidden.desktop", Entry("web", "Hidden=true\n")},
          {SysApps + "try.desktop", Entry("web", "TryExec=/nonexistent/web\n")},
          {SysApps + "web.desktop", web}},
         "",
         "web.desktop"},
        {"a hidden entry of the user hides the system's",
         {{UserConfig + "mimeapps.list", Defaults("web.desktop;other.desktop")},
          {UserApps + "web.desktop", "[Desktop Entry]\nHidden=true\n"},
          {SysApps + "web.desktop", web},
          {SysApps + "other.desktop", web}},
         "",
         "other.desktop"},
        {"a list with nothing installed passes to the next",
         {{UserConfig + "mimeapps.list", Defaults("missing.desktop")},
          {"sys2/applications/mimeapps.list", Defaults("web.desktop")},
          {SysApps + "web.desktop", web}},
         "",
         "web.desktop"},
        {"TryExec is looked up in PATH",
         {{UserConfig + "mimeapps.list", Defaults("try.desktop")},
          {SysApps + "try.desktop", Entry("web", "TryExec=webexe\n")},
          {"bin/webexe", "#!/bin/sh\n"}},
         "",
         "try.desktop"},
        {"MIME types match whatever their case",
         {{UserConfig + "mimeapps.list", "[Default Applications]\nText/HTML = web.desktop\n"},
          {SysApps + "web.desktop", web}},
         "",
         "web.desktop"},
        {"an id in a subfolder",
         {{UserConfig + "mimeapps.list", Defaults("vendor-web-app.desktop")},
          {SysApps + "vendor/web-app.desktop", web}},
         "",
         "vendor-web-app.desktop"},
        // The applications folder must exist for "../" to lead anywhere.
        {"an id never leads out of the applications folder",
         {{UserConfig + "mimeapps.list", Defaults("../evil.desktop;..-evil.desktop")},
          {"sys1/evil.desktop", web},
          {SysApps + "other.desktop", web}},
         "",
         ""},
        {"an entry that runs in a terminal is passed over",
         {{UserConfig + "mimeapps.list", Defaults("vim.desktop;web.desktop")},
          {SysApps + "vim.desktop", Entry("vim %F", "Terminal=true\n")},
          {SysApps + "web.desktop", web}},
         "",
         "web.desktop"},
        {"defaults of other groups do not count",
         {{UserConfig + "mimeapps.list", "text/html=web.desktop\n[Other]\ntext/html=web.desktop"},
          {SysApps + "web.desktop", web}},
         "",
         ""},
        {"the older defaults.list",
         {{SysApps + "defaults.list", Defaults("web.desktop")}, {SysApps + "web.desktop", web}},
         "",
         "web.desktop"},
        {"defaults anywhere before added associations",
         {{UserConfig + "mimeapps.list", Defaults("a.desktop", "Added Associations")},
          {"sys2/applications/mimeapps.list", Defaults("b.desktop")},
          {SysApps + "a.desktop", web},
          {SysApps + "b.desktop", web}},
         "",
         "b.desktop"},
        {"added associations less removed ones",
         {{UserConfig + "mimeapps.list", Defaults("a.desktop", "Removed Associations")},
          {"etc/mimeapps.list", Defaults("a.desktop;b.desktop", "Added Associations")},
          {SysApps + "a.desktop", web},
          {SysApps + "b.desktop", web}},
         "",
         "b.desktop"},
        {"the MIME cache less removed associations",
         {{UserConfig + "mimeapps.list", Defaults("a.desktop", "Removed Associations")},
          {SysApps + "mimeinfo.cache", Defaults("a.desktop;b.desktop", "MIME Cache")},
          {SysApps + "a.desktop", web},
          {SysApps + "b.desktop", web}},
         "",
         "b.desktop"},
    };
    for (const Case& c : cases) {
        const XdgTree tree(c.files);
        tree.Put("bin/.keep", "");
        for (const auto& [path, content] : c.files)
            if (path.starts_with("bin/"))
                tree.MakeExecutable(path);
        EXPECT_EQ(DefaultApplicationFor("text/html", tree.Env(c.desktop)), c.expected) << c.name;
    }
}

TEST(XdgDefaultApplication, IdsWithManyDashesAreFoundWithoutTryingEverySplit) {
    // Links that lead back to their folder make "a" and "a-a" folders wherever the search
    // stands: the ways to split the id grow like the Fibonacci numbers with its dashes.
    std::string id;
    for (int i = 0; i < 40; ++i)
        id += "a-";
    const XdgTree tree(
        {{UserConfig + "mimeapps.list", Defaults(id + "missing.desktop;" + id + "web.desktop")},
         {SysApps + "web.desktop", Entry("web %u")}});
    std::filesystem::create_directory_symlink(".", tree.Root() + "/" + SysApps + "a");
    std::filesystem::create_directory_symlink(".", tree.Root() + "/" + SysApps + "a-a");
    EXPECT_EQ(DefaultApplicationFor("text/html", tree.Env()), id + "web.desktop");
}

TEST(XdgExec, ExpandsFieldCodesIntoWholeArguments) {
    using Args = std::vector<std::string>;
    const std::string address = "www.brimvale.example";
    const std::pair<std::string, Args> cases[] = {
        {"firefox %u", {"firefox", address}},
        {"/opt/web/bin/web --new-window %U", {"/opt/web/bin/web", "--new-window", address}},
        {R"("/opt/My Browser/web" %f)", {"/opt/My Browser/web", address}},
        {"web --file=%f --x", {"web", "--file=" + address, "--x"}},
        // No field code: the address goes last.
        {"web --new", {"web", "--new", address}},
        {"/usr/bin/flatpak run --branch=stable --command=firefox org.mozilla.firefox @@u %u @@",
         {"/usr/bin/flatpak", "run", "--branch=stable", "--command=firefox", "org.mozilla.firefox",
          address}},
        {"env BAMF=/x.desktop /snap/bin/web %U",
         {"env", "BAMF=/x.desktop", "/snap/bin/web", address}},
        {"web %i %c %k",
         {"web", "--icon", "web-icon", "Web Browser", "/apps/web.desktop", address}},
        {"web 100%% %d %D %n %N %v %m %u", {"web", "100%", address}},
        {"web x%dy %u", {"web", "xy", address}},
        // The file's escapes come first: \\ is one backslash for the quoting to read.
        {R"(web "a \\"b\\" \\$c \\`d\\` \\\\e \f 50%%" %u)",
         {"web", R"(a "b" $c `d` \e \f 50%)", address}},
        {R"(  web   a\ b	"c"d  %u)", {"web", "a b", "cd", address}},
        {R"(web\sfoo)", {"web", "foo", address}},
        {R"(web "" %u)", {"web", "", address}},
        // An address that looks like options or shell code is still one argument.
        {"sh %u", {"sh", address}},
        // Field codes inside quotes: the rules leave them open, and "sh -c" would run the
        // address as a script.
        {R"(sh -c "firefox %u")", {}},
        {R"(web "%u")", {}},
        {"\"unclosed %u", {}},
        {"web %u %f", {}},  // more than one place for the address
        {"web --x=%U", {}}, // a list inside a longer argument
        {"web --%i", {}},
        {"web %z", {}}, // unknown code
        {"web %", {}},
        {"%u", {}}, // the address is never the program
        {"", {}},
    };
    const DesktopLaunch launch{
        .icon = "web-icon", .name = "Web Browser", .path = "/apps/web.desktop"};
    for (const auto& [exec, args] : cases) {
        DesktopLaunch withExec = launch;
        withExec.exec = exec;
        EXPECT_EQ(ExpandExec(withExec, address), args) << exec;
    }
    EXPECT_EQ(ExpandExec({.exec = "web %i"}, address), (Args{"web", address}));
    EXPECT_EQ(ExpandExec({.exec = "web %u"}, "; rm -rf ~"), (Args{"web", "; rm -rf ~"}));
}

TEST(XdgExec, TheProgramIsTheEntrysFirstArgument) {
    const XdgTree tree({
        {SysApps + "plain.desktop",
         "[Desktop Action new]\nExec=other\n[Desktop Entry]\nExec[de]=fremd\nExec = web %u\n"},
        {SysApps + "snap.desktop", Entry("env BAMF=/x.desktop FOO=1 /snap/bin/web %U")},
        {SysApps + "envoption.desktop", Entry("env -u X web %U")},
        {SysApps + "noexec.desktop", "[Desktop Entry]\nName=App\n"},
        {SysApps + "empty.desktop", Entry("%u")},
    });
    const std::pair<const char*, const char*> cases[] = {
        {"plain.desktop", "web"},     {"snap.desktop", "/snap/bin/web"},
        {"envoption.desktop", "env"}, {"noexec.desktop", ""},
        {"empty.desktop", ""},        {"missing.desktop", ""},
    };
    for (const auto& [id, program] : cases)
        EXPECT_EQ(DesktopEntryProgram(id, tree.Env()), program) << id;
}

// A desktop entry's Name for a messages locale: the most specific of the localized keys the
// entry has, in the order lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang, then the
// plain key; the encoding plays no part. Each localized Name says its own locale.
TEST(XdgDesktopEntry, NameFollowsTheMessagesLocale) {
    struct Case {
        const char* locale;
        std::vector<std::string> names; // the localized Names the entry has
        const char* expected;
    };
    const std::vector<std::string> all = {"de", "de@euro", "de_DE", "de_DE@euro", "de_AT"};
    const Case cases[] = {
        {"de_DE.UTF-8@euro", all, "de_DE@euro"},
        {"de_DE.UTF-8@euro", {"de", "de@euro", "de_DE"}, "de_DE"},
        {"de_DE@euro", {"de", "de@euro"}, "de@euro"},
        {"de_DE.UTF-8@euro", {"de"}, "de"},
        {"de_DE.UTF-8", all, "de_DE"},
        {"de_DE.UTF-8", {"de", "de@euro", "de_AT"}, "de"},
        {"de_DE", {"de"}, "de"},
        {"de", all, "de"},
        {"de@euro", all, "de@euro"},
        {"de_CH.UTF-8", {"de_DE", "de_AT", "de@euro"}, "plain"},
        {"fr_FR.UTF-8", all, "plain"},
        {"C", {"C"}, "plain"},
        {"POSIX", {"POSIX"}, "plain"},
        {"", all, "plain"},
    };
    for (const Case& c : cases) {
        std::string entry = "[Desktop Entry]\nName=plain\n";
        for (const std::string& name : c.names)
            entry += "Name[" + name + "]=" + name + "\n";
        EXPECT_EQ(ParseDesktopEntry(entry, c.locale).launch.name, c.expected)
            << c.locale << " with " << entry;
    }
}

// Everything a lookup needs, each piece replaceable.
Files Complete() {
    return {
        {"sys1/mime/globs2", "50:text/html:*.htm\n"},
        {UserConfig + "mimeapps.list", Defaults("web.desktop")},
        {SysApps + "web.desktop", Entry(R"("web" --new %u)")},
        {"bin/web", "#!/bin/sh\n"},
    };
}

Files Replaced(std::size_t index, const std::string& content) {
    Files files = Complete();
    files[index].second = content;
    return files;
}

std::vector<std::string> BrowserCommand(const XdgEnvironment& env) {
    return ExpandExec(BrowserForExtension(".htm", env), "www.brimvale.example");
}

TEST(XdgBrowser, FindsTheCommandFromExtensionToExec) {
    const XdgTree tree(Complete());
    const std::vector<std::string> command = {"web", "--new", "www.brimvale.example"};
    EXPECT_EQ(BrowserCommand(tree.Env()), command);
    // The program that env runs is the one that must be there.
    tree.Put(SysApps + "web.desktop", Entry("env A=1 web %u"));
    EXPECT_EQ(BrowserCommand(tree.Env()),
              (std::vector<std::string>{"env", "A=1", "web", "www.brimvale.example"}));
    const DesktopLaunch launch = BrowserForExtension(".htm", tree.Env());
    EXPECT_EQ(launch.name, "App");
    EXPECT_EQ(launch.path, tree.Root() + "/" + SysApps + "web.desktop");
    EXPECT_EQ(BrowserForExtension(".html", tree.Env()).exec, "");
}

TEST(XdgBrowser, AnyMissingOrBrokenPieceGivesNothing) {
    const std::string garbage = "\0\xFF[\n=\n[Default Applications\n\x1A text/html=\n"s;
    const std::pair<const char*, Files> cases[] = {
        {"no glob", Replaced(0, "50:text/plain:*.htm\n")},
        {"no default", Replaced(1, Defaults("missing.desktop"))},
        {"no entry", Replaced(2, "")},
        {"no Exec", Replaced(2, "[Desktop Entry]\nName=Web\n")},
        {"broken Exec", Replaced(2, Entry("\"/opt/web"))},
        {"program not installed", Replaced(2, Entry("/opt/web/bin/web %u"))},
        {"program past env not installed", Replaced(2, Entry("env A=1 missing %u"))},
        {"garbage globs", Replaced(0, garbage)},
        {"garbage list", Replaced(1, garbage)},
        {"garbage entry", Replaced(2, garbage)},
    };
    for (const auto& [name, files] : cases) {
        const XdgTree tree(files);
        EXPECT_EQ(BrowserCommand(tree.Env()), std::vector<std::string>()) << name;
    }
    // Folders where files should be.
    const XdgTree tree;
    tree.Put("sys1/mime/globs2/x", "");
    tree.Put(UserConfig + "mimeapps.list/x", "");
    EXPECT_EQ(BrowserCommand(tree.Env()), std::vector<std::string>());
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old)
                                                 : std::optional<std::string>());
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(XdgBrowser, ReadsTheProcessEnvironment) {
    const XdgTree tree(Complete());
    const XdgEnvironment fixture = tree.Env("Test");
    ScopedEnv env;
    env.Set("HOME", fixture.home);
    env.Set("XDG_DATA_HOME", "");
    env.Set("XDG_CONFIG_HOME", "");
    env.Set("XDG_DATA_DIRS", fixture.dataDirs);
    env.Set("XDG_CONFIG_DIRS", fixture.configDirs);
    env.Set("XDG_CURRENT_DESKTOP", fixture.currentDesktop);
    env.Set("PATH", fixture.path);
    env.Set("LC_ALL", "");
    env.Set("LC_MESSAGES", "de_AT.UTF-8@euro");
    env.Set("LANG", "fr_FR.UTF-8");
    tree.Put(SysApps + "web.desktop", "[Desktop Entry]\nName=Web\nName[de]=Netz\n"
                                      "Name[de_AT]=Web (AT)\nName[fr]=Toile\nExec=web\n");
    const XdgEnvironment read = XdgEnvironment::FromProcess();
    EXPECT_EQ(read.home, fixture.home);
    EXPECT_EQ(read.dataDirs, fixture.dataDirs);
    EXPECT_EQ(read.configDirs, fixture.configDirs);
    EXPECT_EQ(read.currentDesktop, "Test");
    EXPECT_EQ(read.path, fixture.path);
    EXPECT_EQ(read.messages, "de_AT.UTF-8@euro");
    EXPECT_EQ(BrowserForExtension(".htm").name, "Web (AT)");
    // An empty variable counts as unset, and LANG alone is enough.
    env.Set("LC_MESSAGES", "");
    env.Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(BrowserForExtension(".htm").name, "Netz");
}

} // namespace
