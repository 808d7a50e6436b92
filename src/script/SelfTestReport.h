#pragma once

#include <string>

namespace kivo {
class JigSelfTest;
}

namespace kivo::script {

// The jig self-test's result: its date and one line per check ("PASS"/"FAIL" with the value and
// its limit), or the same as JSON: "date", "passed", and "checks", each with "name", "passed",
// "value", "unit", "limit" and "text".
std::string SelfTestText(const JigSelfTest& test);
std::string SelfTestJson(const JigSelfTest& test);

} // namespace kivo::script
