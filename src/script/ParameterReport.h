#pragma once

#include <string>
#include <string_view>

namespace kivo {
class CDocZ;
}

namespace kivo::script {

// The Workbench's DriverParameters, by their names, as "Name value" lines or as one JSON object.
// failure, when not empty, says why the last measurement failed: the values are then from
// before it, and the report says so first.
std::string ParametersText(const CDocZ& record, std::string_view failure = {});
std::string ParametersJson(const CDocZ& record, std::string_view failure = {});

} // namespace kivo::script
