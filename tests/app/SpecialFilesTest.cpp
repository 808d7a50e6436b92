// A named pipe, /dev/zero and a folder given where a file is read: every reader refuses them at
// once with a message (a pipe would block, /dev/zero would never end), and nothing is written.
#include "sim/Preset.h"
#include "support/HeadlessApp.h"
#include "support/PipeUnblocker.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace kivo {
namespace {

namespace fs = std::filesystem;

// The three of them under a name of the extension a reader asks for.
struct SpecialFiles {
    // Names each special file after the reader's extension, such as "pipe.laz", so every reader in
    // one folder gets its own three paths.
    SpecialFiles(const fs::path& folder, const std::string& extension)
        : pipe(folder / ("pipe" + extension))
        , zero(folder / ("zero" + extension))
        , subfolder(folder / ("folder" + extension)) {
        // mkfifo returns 0 on success; mode 0600 gives read and write to the owner only.
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        // A link to /dev/zero stands in the folder, because the device itself cannot be created
        // there.
        fs::create_symlink("/dev/zero", zero);
        fs::create_directory(subfolder);
    }
    // Pairs each path with the words its refusal message must contain.
    std::vector<std::pair<fs::path, const char*>> All() const {
        return {{pipe, "is a named pipe"}, {zero, "is a device"}, {subfolder, "is a folder"}};
    }

    fs::path pipe;
    fs::path zero;
    fs::path subfolder;
};

TEST(SpecialFilesTest, EveryReaderRefusesPipesDevicesAndFoldersAtOnce) {
    test::HeadlessApp h;
    h.app->InitInstance();
    struct Reader {
        const char* name;
        std::string extension;
        std::function<bool(const fs::path&)> read; // false: refused, and said so
    };
    const Reader readers[] = {
        {"import", ".txt", [&](const fs::path& p) { return h.app->Exchange().ImportFile(p); }},
        {"project", ".laz", [&](const fs::path& p) { return h.app->Project().Open(p); }},
        {"driver", ".dvr", [&](const fs::path& p) { return h.app->Drivers().Open(p); }},
        {"preset", ".json",
         [&](const fs::path& p) {
             // LoadPreset reports a refusal by throwing, so the exception is turned into a UI
             // error and false, like the other readers.
             try {
                 sim::LoadPreset(p);
             } catch (const sim::PresetError& error) {
                 h.ui.ShowError(error.what());
                 return false;
             }
             return true;
         }},
    };
    for (const Reader& reader : readers) {
        // The same folder serves every reader, because the extension keeps the names apart.
        const SpecialFiles specials(h.dir.Path(), reader.extension);
        // Held for the whole inner loop, so it outlives every read of this pipe.
        const test::PipeUnblocker unblocker(specials.pipe);
        for (const auto& [path, why] : specials.All()) {
            // Clearing first makes Errors().back() belong to this read alone.
            h.ui.ClearRecords();
            EXPECT_FALSE(reader.read(path)) << reader.name << ": " << path;
            ASSERT_FALSE(h.ui.Errors().empty()) << reader.name << ": " << path;
            EXPECT_NE(h.ui.Errors().back().find(why), std::string::npos) << h.ui.Errors().back();
        }
    }
}

// First the settings path itself is each special file, and the refusal must name why. Then
// TestLeads.cal is each special file, while the settings claim that it exists.
TEST(SpecialFilesTest, TheSettingsAndTheTestLeadFileRefuseThemToo) {
    test::TempDir dir;
    const SpecialFiles specials(dir.Path(), ".ini");
    const test::PipeUnblocker unblocker(specials.pipe);
    for (const auto& [path, why] : specials.All()) {
        ScriptedUiHost ui;
        VirtualEventLoop loop;
        CApp app(ui, loop, path, test::LockstepSimulation(loop));
        EXPECT_NE(app.Properties().Refusal().find(why), std::string::npos)
            << app.Properties().Refusal();
        app.ExitInstance();
    }
    // The pipe and the folder must still be what they were, so nothing was written over them.
    EXPECT_TRUE(fs::is_fifo(specials.pipe));
    EXPECT_TRUE(fs::is_directory(specials.subfolder));

    for (const auto& [special, why] : specials.All()) {
        test::HeadlessApp h("[Impedance Setup]\nTest Leads Calibration File Exists=1\n");
        const fs::path leads = h.dir / "TestLeads.cal";
        // A real folder is created here rather than a link to one.
        if (special == specials.subfolder) {
            fs::create_directory(leads);
        } else {
            fs::create_symlink(special, leads);
        }
        h.app->InitInstance(); // loads it
        // Loading fails, so the flag read as 1 from the file is cleared.
        EXPECT_FALSE(h.State().calibration.testLeadsFileExists);
        ASSERT_FALSE(h.ui.Messages().empty());
        EXPECT_NE(h.ui.Messages()[0].text.find(why), std::string::npos) << h.ui.Messages()[0].text;
    }
}

} // namespace
} // namespace kivo
