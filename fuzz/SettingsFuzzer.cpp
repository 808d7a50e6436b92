// Arbitrary text as the settings file: judged by the shape check, parsed, applied to the
// settings table, and written back; what is written must parse to the same text again, no
// value out of its legal range may reach the state, and a file the shape check takes must be
// taken again once the program has written it back.
#include "app/CProperties.h"
#include "platform/CIniFile.h"
#include "state/AppState.h"
#include "state/ValueRanges.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kivo::AppState* state = new kivo::AppState;
    static kivo::CProperties* properties =
        new kivo::CProperties(*state, std::filesystem::path("unused.ini"));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool accepted = !kivo::CIniFile::TextShapeProblem(text, properties->Sections());
    kivo::CIniFile file;
    file.Parse(text);
    properties->Apply(file);
    // Whatever the file said, the state holds only legal values.
    if (!kivo::OutOfRangeValues(*state).empty()) {
        std::abort();
    }
    const std::string written = file.Serialize();
    kivo::CIniFile again;
    again.Parse(written);
    if (again.Serialize() != written) {
        std::abort();
    }
    if (accepted && kivo::CIniFile::TextShapeProblem(written, properties->Sections())) {
        std::abort(); // the program would refuse the file it wrote itself
    }
    return 0;
}
