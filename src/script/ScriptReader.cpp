/*
 * Reads a byte source in chunks of 64 KiB into one reused buffer and cuts it into numbered lines,
 * refusing binary bytes and over-long lines as soon as they are met. m_begin and m_end mark the
 * unread part of the buffer, and Fill refills it only when that part is empty; m_ended keeps a
 * finished source from being read again. A line's number is fixed before its bytes are read, so an
 * error thrown partway names that line. ScriptSteps reads one line ahead so that the answer lines
 * after a command or press line travel with that line.
 */
#include "ScriptReader.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <sstream>
#include <utility>

namespace kivo::script {
namespace {

// 1 << 16 is 65536 bytes per read; a line may span several chunks, because Next keeps appending
// across refills.
constexpr std::size_t kChunk = 1 << 16;

// Tab, carriage return and form feed pass; a newline never reaches this test, as Next scans only
// up to it.
bool IsBinaryByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\t' && c != '\r' && c != '\f';
}

// Gives the byte as two upper-case hex digits, such as 0x1B; eight characters hold "0xFF" and its
// terminator.
std::string ByteText(char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(c));
    return text;
}

// The first word, or empty for a blank line; it tells command, press and answer lines apart.
std::string Verb(const ScriptLine& line) {
    const std::vector<std::string> words = Words(line.text);
    return words.empty() ? std::string() : words.front();
}

} // namespace

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

ScriptReader::ScriptReader(ByteSource& source)
    : m_source(source)
    , m_buffer(kChunk) {}

// A source exception is rethrown as a ScriptReadError at the line being read (m_number + 1), so a
// failed read is never taken for the end. A read of zero bytes is the end and is latched in
// m_ended.
bool ScriptReader::Fill() {
    if (m_ended) {
        return false;
    }
    try {
        m_end = m_source.Read(std::as_writable_bytes(std::span(m_buffer)));
    } catch (const std::exception& error) {
        throw ScriptReadError(m_number + 1,
                              "The script could not be read: " + std::string(error.what()));
    }
    m_begin = 0;
    m_ended = m_end == 0;
    return !m_ended;
}

// any records that at least one byte, even a lone newline, was there: a last line without a
// newline is still returned, while a source already at its end gives nothing.
std::optional<ScriptLine> ScriptReader::Next() {
    const std::size_t number = m_number + 1;
    std::string line;
    bool any = false;
    for (;;) {
        if (m_begin == m_end && !Fill()) {
            break;
        }
        any = true;
        const char* begin = m_buffer.data() + m_begin;
        const char* end = m_buffer.data() + m_end;
        const char* newline = std::find(begin, end, '\n');
        const char* binary = std::find_if(begin, newline, IsBinaryByte);
        if (binary != newline) {
            throw ScriptReadError(number, "The line holds the byte " + ByteText(*binary) +
                                              ": this is binary data, not a script.");
        }
        // Checked on what is gathered so far plus this chunk's part, before appending: 8000 bytes
        // from the last chunk and 200 now make 8200 > 8192 and throw, so the line never grows past
        // the limit.
        if (line.size() + static_cast<std::size_t>(newline - begin) > kMaxLineLength) {
            throw ScriptReadError(number, "The line is longer than " +
                                              std::to_string(kMaxLineLength) +
                                              " characters: this is not a script.");
        }
        line.append(begin, newline);
        // m_begin lands on the newline, or on m_end when the chunk ran out mid-line; in that case
        // the loop refills and keeps appending.
        m_begin = static_cast<std::size_t>(newline - m_buffer.data());
        if (newline != end) {
            ++m_begin; // past the line end
            break;
        }
    }
    if (!any) {
        return std::nullopt;
    }
    m_number = number;
    // The carriage return of a CRLF is stripped only after the whole line is joined, so it still
    // goes when it and the newline fell into different chunks.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) {
        line.erase(0, 3);
    }
    return ScriptLine{number, std::move(line)};
}

// A line read ahead by an earlier Next comes first, so the line that ended an answer run is not
// lost.
std::optional<ScriptLine> ScriptSteps::NextLine() {
    if (m_ahead) {
        return std::exchange(m_ahead, std::nullopt);
    }
    return m_reader.Next();
}

// Only command and press lines collect answers. Each following line goes into m_ahead; an answer
// moves into the step and m_ahead is cleared, and the first other line stays in m_ahead for the
// next call. An answer line after any other line becomes a step of its own.
std::optional<ScriptStep> ScriptSteps::Next() {
    std::optional<ScriptLine> line = NextLine();
    if (!line) {
        return std::nullopt;
    }
    ScriptStep step{std::move(*line), {}};
    const std::string verb = Verb(step.line);
    if (verb != "command" && verb != "press") {
        return step;
    }
    while ((m_ahead = m_reader.Next()) && Verb(*m_ahead) == "answer") {
        // Checked before appending, so the 101st answer throws with its own line number.
        if (step.answers.size() == kMaxAnswers) {
            throw ScriptReadError(m_ahead->number,
                                  "More than " + std::to_string(kMaxAnswers) +
                                      " answers follow one line; no line asks so many questions.");
        }
        step.answers.push_back(std::move(*m_ahead));
        m_ahead.reset();
    }
    return step;
}

} // namespace kivo::script
