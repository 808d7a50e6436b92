#pragma once

#include <string>
#include <vector>

namespace kivo::cli {

// Takes "option VALUE" out of args; false when the option is not there (or has no value).
bool TakeValue(std::vector<std::string>& args, const std::string& option, std::string& value);
// Takes a flag out of args; whether it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);

} // namespace kivo::cli
