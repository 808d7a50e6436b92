#pragma once

#include <optional>
#include <string>

namespace kivo {
class CApp;
}

namespace kivo::script {

// "set NAME VALUE": the instrument settings a bench script changes, by short names (see
// SettingsHelp), or any key of the settings file as "Section/Key". Returns an error text when
// the name is unknown or the value does not fit.
std::optional<std::string> ApplySetting(CApp& app, const std::string& name,
                                        const std::string& value);
std::string SettingsHelp();

} // namespace kivo::script
