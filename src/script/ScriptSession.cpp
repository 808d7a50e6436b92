/*
 * Reads the scripted interface's error and message lists by counts, so a script sees only what
 * appeared since a mark.
 */
#include "ScriptSession.h"

namespace kivo::script {

// With count 2 and three errors, errors[2] is returned.
std::optional<std::string> ScriptSession::ErrorSince(std::size_t count) {
    const std::vector<std::string>& errors = Ui().Errors();
    if (errors.size() <= count) {
        return std::nullopt;
    }
    return errors[count];
}

std::vector<ShownMessage> ScriptSession::TakeMessages() {
    const std::vector<ShownMessage>& all = Ui().Messages();
    std::vector<ShownMessage> fresh(all.begin() + static_cast<long>(m_messagesTaken), all.end());
    m_messagesTaken = all.size();
    return fresh;
}

} // namespace kivo::script
