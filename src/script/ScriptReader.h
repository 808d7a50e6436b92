#pragma once

#include "platform/Archive.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivo::script {

// A script that cannot be read on; what() is the reason, Line() the line it struck at.
class ScriptReadError : public std::runtime_error {
public:
    ScriptReadError(std::size_t line, const std::string& reason)
        : std::runtime_error(reason)
        , m_line(line) {}
    std::size_t Line() const { return m_line; }

private:
    std::size_t m_line;
};

struct ScriptLine {
    std::size_t number = 0; // counted from 1
    std::string text;       // without its line end
};

// Reads a script line by line, holding no more than one line of at most kMaxLineLength bytes,
// so that a script of one endless line or of random bytes is refused as soon as it shows itself,
// however long it would go on. A script is text: a byte below 0x20 other than a tab, a carriage
// return or a form feed makes it binary. A UTF-8 byte-order mark before the first line, as some
// editors write one, is dropped. Next throws ScriptReadError for a line too long, binary data and
// a read error of the source alike: none of them is ever taken for the end of the script.
class ScriptReader {
public:
    // Room for a command and a file name of the longest path Linux allows.
    static constexpr std::size_t kMaxLineLength = 8192;

    explicit ScriptReader(ByteSource& source);

    // The next line, or nothing at the end of the script.
    std::optional<ScriptLine> Next();

private:
    // Reads more of the source; false at its end.
    bool Fill();

    ByteSource& m_source;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_ended = false;
    std::size_t m_number = 0;
};

// A line to run, with the answer lines written right after it when it is a "command" or "press"
// line: they answer that line's questions, so they are queued before it runs.
struct ScriptStep {
    ScriptLine line;
    std::vector<ScriptLine> answers;
};

// The steps of a script, read one ahead of the other. More than kMaxAnswers answers after one
// line are refused (ScriptReadError), as no line asks so many questions.
class ScriptSteps {
public:
    static constexpr std::size_t kMaxAnswers = 100;

    explicit ScriptSteps(ScriptReader& reader)
        : m_reader(reader) {}

    std::optional<ScriptStep> Next();

private:
    std::optional<ScriptLine> NextLine();

    ScriptReader& m_reader;
    std::optional<ScriptLine> m_ahead;
};

// The blank-separated words of a line.
std::vector<std::string> Words(const std::string& line);

} // namespace kivo::script
