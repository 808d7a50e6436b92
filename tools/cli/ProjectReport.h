#pragma once

#include <string>

namespace kivo {
class CApp;
}

namespace kivo::cli {

// What a project opened in app holds: for each used record its slot, flags, point count, key
// parameters, manufacturer and model; then the analyzer mode the file stored and the counts of
// the Symmetry test block. As text lines or as one JSON object.
std::string ProjectText(CApp& app);
std::string ProjectJson(CApp& app);

} // namespace kivo::cli
