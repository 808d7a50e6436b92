#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

// What the user interface shows for a command: asked before a menu opens or a toolbar refreshes.
struct CommandUi {
    bool enabled = true;
    bool checked = false;
    bool checkable = false; // a toggle or one of a radio group: its item shows a check mark
    void SetChecked(bool on) {
        checkable = true;
        checked = on;
    }
    std::optional<std::string> text; // set only where the command's item text changes
};

using CommandHandler = std::function<void()>;
using CommandUpdateHandler = std::function<void(CommandUi&)>;

// Binds command numbers to handlers and update handlers. Menus, toolbar buttons, accelerators,
// the command line and the tests all reach the program's commands through this table.
// UI thread only.
class CommandTable {
public:
    // A command without an update handler asks the rules set below; without a rule it is
    // always enabled and never checked.
    void Register(int id, CommandHandler handler, CommandUpdateHandler update = {});
    // Rules for commands registered without an update handler; returns false for ids it does
    // not cover.
    void SetRules(std::function<bool(int id, CommandUi& ui)> rules) { m_rules = std::move(rules); }
    bool Contains(int id) const;
    std::vector<int> Ids() const;

    CommandUi State(int id) const;

    // As a menu, button or key would: a disabled or unknown command is ignored (returns false).
    bool Invoke(int id);
    // Runs the handler whatever its state, as a procedure that calls another command does.
    void Execute(int id);

private:
    struct Entry {
        CommandHandler handler;
        CommandUpdateHandler update;
    };
    std::map<int, Entry> m_entries;
    std::function<bool(int, CommandUi&)> m_rules;
};

} // namespace kivo
