/*
 * Checks ScriptReader, which splits a byte source into numbered lines, and ScriptSteps, which
 * groups those lines into steps carrying their answer lines. Well-formed text must come back line
 * by line whatever its line ends; sources that cannot be read on must raise ScriptReadError at the
 * line reached, after a bounded read.
 */
#include "script/ScriptReader.h"
#include "support/EndlessSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kivo::script {
namespace {

MemorySource Source(std::string_view text) {
    return MemorySource(std::as_bytes(std::span(text.data(), text.size())));
}

std::vector<std::string> AllLines(std::string_view text) {
    MemorySource source = Source(text);
    ScriptReader reader(source);
    std::vector<std::string> lines;
    while (const std::optional<ScriptLine> line = reader.Next()) {
        // Line numbers must run 1, 2, 3, … in the order the lines are read.
        EXPECT_EQ(line->number, lines.size() + 1);
        lines.push_back(line->text);
    }
    return lines;
}

TEST(ScriptReaderTest, ReadsLinesWhateverTheirEnds) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(AllLines(""), Lines{});
    // The leading byte-order mark is dropped, CRLF and LF both end a line, the tab stays, and a
    // last line without an end is still returned.
    EXPECT_EQ(AllLines("\xEF\xBB\xBFprint status\r\n\n\tquit\r\nlast"),
              (Lines{"print status", "", "\tquit", "last"}));
    EXPECT_EQ(AllLines("a\n\xEF\xBB\xBF"
                       "b\n"),
              (Lines{"a", "\xEF\xBB\xBF"
                          "b"}))
        << "a byte-order mark counts only before the first line";
    // A line of exactly kMaxLineLength characters is still read whole.
    EXPECT_EQ(AllLines(std::string(ScriptReader::kMaxLineLength, 'x') + "\n").front().size(),
              ScriptReader::kMaxLineLength);
}

// An endless line, random bytes, a failing disk: the script is refused at its line, having read
// no more than a line and a buffer of it, and a read error is never its end.
TEST(ScriptReaderTest, ScriptsThatCannotBeReadOnAreRefusedAtTheirLine) {
    struct Case {
        std::function<std::unique_ptr<ByteSource>()> source;
        std::size_t line;
        const char* why;
    };
    const Case cases[] = {
        {[] { return std::make_unique<test::EndlessSource>("x"); }, 1,
         "The line is longer than 8192 characters"},
        {[] { return std::make_unique<test::EndlessSource>(""); }, 1, "binary data, not a script"},
        {[] { return std::make_unique<test::EndlessSource>(std::string(1, '\0')); }, 1,
         "The line holds the byte 0x00"},
        {[] { return std::make_unique<test::FailingSource>("print status\n"); }, 2,
         "The script could not be read: Could not read \"bench.kivo\": Input/output error."},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<ByteSource> source = c.source();
        ScriptReader reader(*source);
        try {
            // Reading on until the source ends would mean the reader accepted it, which fails the
            // case.
            while (reader.Next()) {
            }
            FAIL() << "the script ended: " << c.why;
        } catch (const ScriptReadError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.why;
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
        }
        if (const auto* endless = dynamic_cast<const test::EndlessSource*>(source.get())) {
            // 2u << 16 is 131072 bytes, the bound on what an endless source may serve before the
            // refusal.
            EXPECT_LE(endless->Served(), 2u << 16) << c.why;
        }
    }
}

TEST(ScriptReaderTest, AnswersAfterACommandOrPressLineAreItsOwn) {
    MemorySource source =
        Source("command free-air\nanswer ok\n  answer no\nprint status\nanswer yes\n"
               "press ok\nanswer cancel\n");
    ScriptReader reader(source);
    ScriptSteps steps(reader);
    std::vector<std::pair<std::size_t, std::size_t>> read; // line number, answers
    while (const std::optional<ScriptStep> step = steps.Next()) {
        read.emplace_back(step->line.number, step->answers.size());
    }
    // The answer lines after command make step 1 with 2 answers, the indented one included; the
    // answer after print status is its own step 5 with none; press ok takes one.
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {
        {1, 2}, {4, 0}, {5, 0}, {6, 1}};
    EXPECT_EQ(read, expected);

    std::string many = "command free-air\n";
    for (std::size_t i = 0; i <= ScriptSteps::kMaxAnswers; ++i) {
        many += "answer ok\n";
    }
    MemorySource tooMany = Source(many);
    ScriptReader manyReader(tooMany);
    ScriptSteps manySteps(manyReader);
    // One answer more than kMaxAnswers is refused.
    EXPECT_THROW(manySteps.Next(), ScriptReadError);
}

} // namespace
} // namespace kivo::script
