/*
 * Takes options out of an argument list as they are read, so whatever is left afterwards can be
 * checked or passed on.
 */
#include "Arguments.h"

#include <iterator>

namespace kivo::cli {

bool TakeValue(std::vector<std::string>& args, const std::string& option, std::string& value) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        // Only the first occurrence that has a word after it is taken, and an option that is the
        // last word is skipped.
        if (*it == option && std::next(it) != args.end()) {
            value = *std::next(it);
            args.erase(it, std::next(it, 2));
            return true;
        }
    }
    return false;
}

bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (*it == flag) {
            args.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace kivo::cli
