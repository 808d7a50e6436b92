/*
 * Renders a jig self-test's result two ways, as plain text and as indented JSON, both from the
 * test's date, its pass flag and its list of checks.
 */
#include "SelfTestReport.h"

#include "measure/JigSelfTest.h"

#include <nlohmann/json.hpp>

namespace kivo::script {

std::string SelfTestText(const JigSelfTest& test) {
    std::string text = "Jig self-test, " + test.Date() + "\n";
    for (const SelfTestCheck& check : test.Checks()) {
        text += check.text + "\n";
    }
    text += test.Passed() ? "All checks passed.\n" : "Some checks failed.\n";
    return text;
}

std::string SelfTestJson(const JigSelfTest& test) {
    // ordered_json keeps keys in insertion order, so each check prints name, passed, value, unit,
    // limit and text in that order; an empty check list still gives an empty array.
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const SelfTestCheck& check : test.Checks()) {
        checks.push_back({{"name", check.name},
                          {"passed", check.passed},
                          {"value", check.value},
                          {"unit", check.unit},
                          {"limit", check.limit},
                          {"text", check.text}});
    }
    nlohmann::ordered_json object;
    object["date"] = test.Date();
    object["passed"] = test.Passed();
    object["checks"] = checks;
    return object.dump(2) + "\n";
}

} // namespace kivo::script
