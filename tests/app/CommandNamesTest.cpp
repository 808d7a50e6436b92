// Commands by name: every command a user can reach has one, the names are unique and stay
// what scripts say, and numbers still work.
#include "app/CommandNames.h"
#include "app/CommandCatalog.h"
#include "state/CommandIds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace kivo {
namespace {

// Walks submenus to any depth and collects only ids above zero.
void CollectMenuCommands(const std::vector<MenuItem>& items, std::set<int>& ids) {
    for (const MenuItem& item : items) {
        if (item.id > 0) {
            ids.insert(item.id);
        }
        CollectMenuCommands(item.submenu, ids);
    }
}

// A command counts as reachable from a menu item, a toolbar slot with a nonzero id or an
// accelerator.
TEST(CommandNamesTest, EveryMenuToolbarAndKeyCommandHasOneUniqueLowerCaseName) {
    std::set<int> reachable;
    for (const Menu& menu : MainMenus()) {
        CollectMenuCommands(menu.items, reachable);
    }
    for (const int id : ToolbarCommands()) {
        if (id != 0) {
            reachable.insert(id);
        }
    }
    for (const Accelerator& accelerator : AcceleratorTable()) {
        reachable.insert(accelerator.id);
    }
    for (const int id : reachable) {
        EXPECT_FALSE(NameOfCommand(id).empty()) << id << " " << CommandText(id);
    }
    std::set<std::string> names;
    std::set<int> ids;
    for (const NamedCommand& command : CommandNames()) {
        // insert returns false in second for a name or id already seen, so each duplicate fails
        // once.
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
        EXPECT_TRUE(ids.insert(command.id).second) << command.name;
        // Each character must be a lower-case letter, a digit, '-' or '.', as in
        // "time-base-0.05ms".
        for (const char c : command.name) {
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.')
                << command.name;
        }
    }
}

TEST(CommandNamesTest, NamesAndNumbersFindTheirCommand) {
    struct Case {
        const char* text;
        std::optional<int> id;
    };
    const Case cases[] = {
        {"free-air", cmd::FreeAirParameters},
        {"measure-vas", cmd::MeasureVas},
        {"null-calibration", cmd::NullCalibration},
        {"symmetry-test", cmd::SymmetryTest},
        {"mode-oscilloscope", cmd::ModeOscilloscope},
        {"save-memory-3", cmd::SaveToMemory(3)},
        {"show-memory-20", cmd::ShowMemory(20)},
        {"time-base-0.05ms", 32780},
        {"volts-per-division-10", 32992},
        {"1338", cmd::FreeAirParameters},
        {"Free-Air", std::nullopt},
        {"free-air ", std::nullopt},
        {"", std::nullopt},
        {"12x", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        // The text is quoted in the message so that spaces and empty text stay visible.
        EXPECT_EQ(CommandNamed(c.text), c.id) << '"' << c.text << '"';
    }
    EXPECT_EQ(NameOfCommand(cmd::ImpedanceSweep), "impedance-sweep");
    // A negative id has an empty name.
    EXPECT_EQ(NameOfCommand(-5), "");
}

} // namespace
} // namespace kivo
