/*
 * Maps command numbers to a handler and an optional update handler, kept in a std::map so Ids
 * comes back in ascending order. State asks an entry's own update handler first, then the shared
 * rules; Invoke checks State before calling Execute, so only an enabled, registered command
 * reaches its handler.
 */
#include "CommandTable.h"

namespace kivo {

void CommandTable::Register(int id, CommandHandler handler, CommandUpdateHandler update) {
    // A second registration of the same id replaces both of its handlers.
    m_entries[id] = Entry{std::move(handler), std::move(update)};
}

bool CommandTable::Contains(int id) const {
    return m_entries.contains(id);
}

std::vector<int> CommandTable::Ids() const {
    std::vector<int> ids;
    ids.reserve(m_entries.size());
    for (const auto& [id, entry] : m_entries) {
        ids.push_back(id);
    }
    return ids;
}

CommandUi CommandTable::State(int id) const {
    CommandUi ui;
    const auto found = m_entries.find(id);
    // Unknown ids come back disabled, whatever the rules would say.
    if (found == m_entries.end()) {
        ui.enabled = false;
        return ui;
    }
    if (found->second.update) {
        found->second.update(ui);
    } else if (m_rules) {
        m_rules(id, ui);
    }
    return ui;
}

bool CommandTable::Invoke(int id) {
    if (!State(id).enabled) {
        return false;
    }
    Execute(id);
    return true;
}

void CommandTable::Execute(int id) {
    const auto found = m_entries.find(id);
    if (found != m_entries.end() && found->second.handler) {
        // Copy: a handler may re-register commands while it runs.
        const CommandHandler handler = found->second.handler;
        handler();
    }
}

} // namespace kivo
