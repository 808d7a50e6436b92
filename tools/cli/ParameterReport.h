#pragma once

#include <string>

namespace kivo {
class CDocZ;
}

namespace kivo::cli {

// The Workbench's DriverParameters, by their names, as "Name value" lines or as one JSON object.
std::string ParametersText(const CDocZ& record);
std::string ParametersJson(const CDocZ& record);

} // namespace kivo::cli
