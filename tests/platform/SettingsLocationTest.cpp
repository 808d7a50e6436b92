/*
 * Checks SettingsLocationFor, which takes the program's folder and the values of XDG_CONFIG_HOME
 * and HOME as arguments and returns a file or a problem. A writable program folder gets
 * kivo-la.ini beside it. An empty program folder falls back to the XDG folder, or else to
 * HOME/.config, and the program's folder there is created. Relative values are ignored. With
 * neither value usable, the file is empty and the problem points to --settings.
 */
#include "platform/SettingsLocation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

namespace fs = std::filesystem;

TEST(SettingsLocationTest, BesideTheProgramWhenItsFolderIsWritableElseInTheConfigurationFolder) {
    test::TempDir dir;
    EXPECT_EQ(SettingsLocationFor(dir.Path(), nullptr, nullptr).file, dir / "kivo-la.ini");

    // An installed program: its folder is not for writing (empty here, which is never written).
    const SettingsLocation xdg = SettingsLocationFor({}, (dir / "xdg").c_str(), "/nonexistent");
    EXPECT_EQ(xdg.file, dir.Path() / "xdg" / "KIVO LA" / "kivo-la.ini");
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "KIVO LA"));
    // The relative XDG value is ignored, so HOME is used and the settings go under its .config
    // folder.
    const SettingsLocation home = SettingsLocationFor({}, "relative/ignored", dir.Path().c_str());
    EXPECT_EQ(home.file, dir.Path() / ".config" / "KIVO LA" / "kivo-la.ini");
}

TEST(SettingsLocationTest, WithoutAHomeThereIsNoSettingsFileAndNoSharedFolder) {
    // With XDG unset, a missing, empty or relative HOME all count as no home.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
        const SettingsLocation location = SettingsLocationFor({}, nullptr, home);
        EXPECT_TRUE(location.file.empty());
        EXPECT_NE(location.problem.find("Neither HOME nor XDG_CONFIG_HOME"), std::string::npos);
        EXPECT_NE(location.problem.find("--settings"), std::string::npos);
    }
}

TEST(SettingsLocationTest, AFolderThatCannotBeMadeIsNamedWithItsReason) {
    test::TempDir dir;
    test::WriteText(dir / "a-file", "in the way");
    // A plain file sits where the folder must be made, so making it fails and the message says it
    // could not be made.
    const SettingsLocation blocked = SettingsLocationFor({}, (dir / "a-file").c_str(), nullptr);
    EXPECT_TRUE(blocked.file.empty());
    EXPECT_NE(blocked.problem.find("could not be made"), std::string::npos) << blocked.problem;
    // sysfs lets nobody make a folder, not even the administrator.
    if (fs::is_directory("/sys/kernel")) {
        const SettingsLocation denied = SettingsLocationFor({}, "/sys", nullptr);
        EXPECT_TRUE(denied.file.empty());
        EXPECT_NE(denied.problem.find("there is no permission to write there"), std::string::npos)
            << denied.problem;
    }
}

} // namespace
} // namespace kivo
