#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Every command's stable name, as scripts and the command line say it: "free-air",
// "save-memory-3". The numbers stay the program's own; the names are what users write.
struct NamedCommand {
    int id = 0;
    std::string name;
};

// In the order of the menus, the memories and the oscilloscope's scales last.
const std::vector<NamedCommand>& CommandNames();
// The name of a command, or empty when there is no such command.
std::string NameOfCommand(int id);
// A command given by its name or by its number; nullopt when the text is neither.
std::optional<int> CommandNamed(std::string_view text);

} // namespace kivo
