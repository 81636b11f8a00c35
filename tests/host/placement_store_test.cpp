// Where the host keeps its window's placement on Linux: the user's
// configuration folder as the XDG base directory rules name it.

#include <placement_store.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedVariable {
public:
    // The name pointer is kept, not copied, so it has to outlive the object; the string literals
    // passed below do.
    ScopedVariable(const char* name, const std::optional<QString>& value) : m_name(name) {
        // The old value is copied into a std::string at once, because the setenv or unsetenv below
        // may invalidate the pointer getenv returned.
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value)
            setenv(name, value->toLocal8Bit().constData(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_previous)
            setenv(m_name, m_previous->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    // Empty when the variable was not set at all, so the destructor removes it again instead of
    // leaving it set to an empty string.
    std::optional<std::string> m_previous;
};

TEST(PlacementStoreTest, KeepsThePlacementInTheConfigurationFolderAndReadsItBack) {
    struct Case {
        const char* label;
        std::optional<QString> configHome; // below the test's folder unless relative
        bool configHomeRelative;
        const char* expectedFile; // below the test's folder
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", QStringLiteral("xdg"), false, "xdg/quillmarsh/window.ini"},
        {"XDG_CONFIG_HOME unset", std::nullopt, false, "home/.config/quillmarsh/window.ini"},
        {"XDG_CONFIG_HOME relative", QStringLiteral("xdg"), true,
         "home/.config/quillmarsh/window.ini"},
    };
    const WindowPlacement placement{RECT{-300, 40, 900, 840}, true};
    for (const Case& c : cases) {
        // A new folder for each case, so the first load finds nothing left by the case before. It
        // is declared ahead of the variables and so is removed after they are restored.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const ScopedVariable home("HOME", root.filePath(QStringLiteral("home")));
        // An absolute case becomes a path below root. The relative one is passed as plain "xdg",
        // which the XDG rules say to ignore, so the file is expected under HOME's .config, just as
        // when the variable is unset.
        const ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome && !c.configHomeRelative
                                                               ? root.filePath(*c.configHome)
                                                               : c.configHome);
        EXPECT_FALSE(LoadWindowPlacement()) << c.label;

        SaveWindowPlacement(placement);
        EXPECT_TRUE(QFile::exists(root.filePath(QString::fromLatin1(c.expectedFile)))) << c.label;
        const std::optional<WindowPlacement> read = LoadWindowPlacement();
        // Stops the test here on an empty result, since the lines below dereference it.
        ASSERT_TRUE(read) << c.label;
        EXPECT_EQ(read->normal.left, -300) << c.label;
        EXPECT_EQ(read->normal.top, 40) << c.label;
        EXPECT_EQ(read->normal.right, 900) << c.label;
        EXPECT_EQ(read->normal.bottom, 840) << c.label;
        EXPECT_TRUE(read->maximized) << c.label;
    }
}

} // namespace
