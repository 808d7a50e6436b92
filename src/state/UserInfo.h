#pragma once

#include <string>

namespace kivo {

// The user information printed in report title blocks.
struct UserInfo {
    std::string name = "My Name";
    std::string title = "My Title";
    std::string company = "My Company";
    std::string address = "My Address";
    std::string cityStateZip = "My City State Zip";
    std::string phone = "My Phone";
};

} // namespace kivo
