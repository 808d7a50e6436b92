#pragma once

#include <string>
#include <vector>

namespace kivo {

// The texts of the program's commands and the layout of its menus, toolbar and accelerator
// table. A menu item's text may carry its key after a tab, as the menus show it. The Qt front
// end builds its menus from this data and the command table; the core needs none of it.
struct MenuItem {
    int id = 0;       // 0: separator; -1: submenu
    std::string text; // item text, or the submenu's title
    std::vector<MenuItem> submenu;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

struct Accelerator {
    std::string key; // in the form "Ctrl+Shift+1"
    int id = 0;
};

const std::vector<Menu>& MainMenus();
const std::vector<int>& ToolbarCommands(); // 0 marks a separator
const std::vector<Accelerator>& AcceleratorTable();
// The status-bar prompt of a command, or an empty string.
std::string CommandPrompt(int id);
// The menu text of a command as the menus first show it, or an empty string.
std::string CommandText(int id);

} // namespace kivo
