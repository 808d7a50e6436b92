// Arbitrary bytes as a bench script, read as the script runner reads it: line by line and in
// steps of a line with its answers. Nothing may crash or leak, and the reader must agree with a
// plain split of the text at its newlines: the same lines, refused at the first line that is too
// long or holds binary bytes, each answer line after a command or press line.
#include "script/ScriptReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kivo::script::ScriptReader;

struct SplitText {
    std::vector<std::string> lines;
    std::optional<std::size_t> firstBadLine; // counted from 1
};

bool IsBinary(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\t' && c != '\r' && c != '\f';
}

// The lines as a plain split gives them: at each newline, a carriage return before it and a
// byte-order mark before the first line dropped, no empty line after a last newline.
SplitText Split(std::string_view text) {
    SplitText split;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string line(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!split.firstBadLine && (line.size() > ScriptReader::kMaxLineLength ||
                                    std::any_of(line.begin(), line.end(), IsBinary))) {
            split.firstBadLine = split.lines.size() + 1;
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (split.lines.empty() && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        split.lines.push_back(std::move(line));
    }
    return split;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SplitText split = Split(text);
    kivo::MemorySource source(std::as_bytes(std::span(text.data(), text.size())));
    ScriptReader reader(source);
    kivo::script::ScriptSteps steps(reader);
    std::vector<std::string> lines;
    try {
        while (const std::optional<kivo::script::ScriptStep> step = steps.Next()) {
            const std::vector<std::string> words = kivo::script::Words(step->line.text);
            const bool asks = !words.empty() && (words[0] == "command" || words[0] == "press");
            if (step->answers.size() > kivo::script::ScriptSteps::kMaxAnswers ||
                (!asks && !step->answers.empty()) || step->line.number != lines.size() + 1) {
                std::abort();
            }
            lines.push_back(step->line.text);
            for (const kivo::script::ScriptLine& answer : step->answers) {
                if (answer.number != lines.size() + 1 ||
                    kivo::script::Words(answer.text).front() != "answer") {
                    std::abort();
                }
                lines.push_back(answer.text);
            }
        }
    } catch (const kivo::script::ScriptReadError& error) {
        const bool tooManyAnswers = std::string_view(error.what()).starts_with("More than");
        if (!tooManyAnswers && error.Line() != split.firstBadLine) {
            std::abort(); // refused at another line than the first bad one
        }
        return 0;
    }
    if (split.firstBadLine || lines != split.lines) {
        std::abort(); // a bad line read, or lines not those of the text
    }
    return 0;
}
