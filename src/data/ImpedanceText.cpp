#include "ImpedanceText.h"

#include "platform/Printf.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kivo::import {
namespace {

constexpr std::size_t kPieceLength = 99;
constexpr float kMaxMagnitude = 1e7f; // ohms
constexpr float kMaxPhaseDegrees = 1e6f;
// Beyond this a first line is no line of data: the file has no line breaks this reader knows.
constexpr std::size_t kLongestFirstLine = 4096;
// Enough of the start to tell UTF-16 text by its zero bytes.
constexpr std::size_t kHeadLength = 512;
// Lines among the data that are neither data nor comments: a stray one now and then (a column
// header repeated, a footer) is skipped, more than one in twenty data lines refuses the file.
constexpr std::size_t kStrayLines = 3;
constexpr std::size_t kDataLinesPerStray = 20;
// Text lines beyond the data lines, as a header has them.
constexpr std::size_t kHeaderLines = 32;

constexpr const char* kCommaReason =
    "its numbers are written with commas (as in 10,5 or 10.0,7.1); this program reads numbers "
    "with decimal points, separated by blanks";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsBinaryByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && !IsBlank(c) && c != '\x1A'; // 0x1A: an old end-of-file mark
}

bool IsCommentMark(char c) {
    return std::string_view("*#;!/'\"%").find(c) != std::string_view::npos;
}

struct Numbers {
    float values[3] = {};
    int count = 0;
    bool comma = false; // a number ran on into a comma and a digit
};

// Converts up to three blank-separated numbers from the start of piece, as " %f %f %f" would.
Numbers ParseNumbers(std::string_view piece) {
    Numbers numbers;
    const char* p = piece.data();
    const char* end = piece.data() + piece.size();
    while (numbers.count < 3) {
        while (p < end && IsBlank(*p)) {
            ++p;
        }
        if (p < end && *p == '+') {
            ++p;
        }
        float value = 0.0f;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc() || next == p) {
            break;
        }
        // "10,5" or "10.0,7.1": what " %f" would misread as 10 and stop.
        if (next + 1 < end && *next == ',' && next[1] >= '0' && next[1] <= '9') {
            numbers.comma = true;
            break;
        }
        numbers.values[numbers.count++] = value;
        p = next;
    }
    return numbers;
}

bool IsPoint(const Numbers& n) {
    if (n.comma || n.count < 2 || !(n.values[0] >= 1.0f)) {
        return false;
    }
    for (int i = 0; i < n.count; ++i) {
        if (!std::isfinite(n.values[i])) {
            return false;
        }
    }
    // Beyond these no line is impedance data, and the splines would overflow.
    return std::fabs(n.values[1]) <= kMaxMagnitude && std::fabs(n.values[2]) <= kMaxPhaseDegrees;
}

// A line quoted in a message: short, and only printable.
std::string Quoted(std::string_view piece) {
    std::string text(piece.substr(0, 40));
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return text;
}

} // namespace

void ImpedanceTextReader::Feed(std::string_view text) {
    for (const char c : text) {
        if (m_head.size() < kHeadLength) {
            (m_head.size() % 2 == 0 ? m_nulAtEven : m_nulAtOdd) += c == '\0' ? 1 : 0;
            m_head.push_back(c);
        }
        ++m_bytes;
        m_binary = m_binary || IsBinaryByte(c);
        if (c == '\n' && m_lineEnded) {
            m_lineEnded = false; // the newline of a CR LF pair
            continue;
        }
        m_lineEnded = c == '\r';
        if (c == '\n' || c == '\r') {
            EndPiece();
            m_continuesLine = false;
            m_firstLineDone = true;
            ++m_line;
            continue;
        }
        m_firstLineLength += m_firstLineDone ? 0 : 1;
        m_piece.push_back(c);
        if (m_piece.size() == kPieceLength) {
            EndPiece();
            m_continuesLine = true;
        }
    }
}

void ImpedanceTextReader::Finish() {
    EndPiece();
}

void ImpedanceTextReader::EndPiece() {
    if (!m_piece.empty()) {
        AddPiece(m_piece);
        m_piece.clear();
    }
}

void ImpedanceTextReader::AddPiece(std::string_view piece) {
    const auto first = std::find_if_not(piece.begin(), piece.end(), IsBlank);
    if (!m_continuesLine) {
        m_lineIsComment = first != piece.end() && IsCommentMark(*first);
        m_lineNoted = false;
    }
    if (first == piece.end()) {
        return;
    }
    const Numbers numbers = ParseNumbers(piece);
    m_commaPieces += numbers.comma ? 1 : 0;
    if (!IsPoint(numbers)) {
        ++m_textPieces;
        if (m_table.counted > 0 && !m_lineIsComment) {
            NoteUnreadable(piece);
        }
        return;
    }
    if (numbers.values[1] < 0.0f) {
        if (!m_negative) {
            m_negative = TextProblem{
                true, Printf("it holds a negative impedance magnitude, %g ohms at %g Hz on line "
                             "%zu; a magnitude is never below zero",
                             static_cast<double>(numbers.values[1]),
                             static_cast<double>(numbers.values[0]), m_line)};
        }
        return;
    }
    ImpedanceTable& table = m_table;
    const float logF = std::log10(numbers.values[0]);
    const int truncated = static_cast<int>(std::min(numbers.values[0], 2.0e9f));
    if (table.counted == 0) {
        table.firstFrequency = truncated;
        table.lastFrequency = truncated;
    }
    table.firstFrequency = std::min(table.firstFrequency, truncated);
    table.lastFrequency = std::max(table.lastFrequency, truncated);
    std::size_t slot = table.counted;
    if (table.counted > 0 && slot <= kMaxPoints && table.logFrequency[slot - 1] == logF) {
        --slot; // the same frequency again replaces the point before
    } else {
        ++table.counted;
    }
    if (slot >= kMaxPoints) {
        return; // counted, never stored: the tables hold 5000 points
    }
    table.logFrequency[slot] = logF;
    table.magnitude[slot] = numbers.values[1];
    if (numbers.count == 3) {
        table.phase[slot] = numbers.values[2];
    }
}

void ImpedanceTextReader::NoteUnreadable(std::string_view piece) {
    if (m_lineNoted) {
        return; // a long line counts once
    }
    m_lineNoted = true;
    if (m_unreadable++ == 0) {
        m_firstUnreadableLine = m_line;
        m_firstUnreadable = Quoted(piece);
    }
}

std::optional<TextProblem> ImpedanceTextReader::Problem() const {
    const std::string_view head = m_head;
    const bool utf16 =
        head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF") ||
        (head.size() >= 4 && (m_nulAtOdd * 4 > head.size() || m_nulAtEven * 4 > head.size()) &&
         (m_nulAtOdd == 0 || m_nulAtEven == 0));
    if (utf16) {
        return TextProblem{false, "it is UTF-16 text, which this program does not read; save it "
                                  "as UTF-8 or ASCII text"};
    }
    if (m_binary) {
        return TextProblem{false, "it holds binary data, not text"};
    }
    if (m_negative) {
        return m_negative;
    }
    // Only the start of each piece of such a line would be read, whatever numbers it holds.
    if (m_firstLineLength > kLongestFirstLine) {
        return TextProblem{false, Printf("its first line is %zu characters long: it has no line "
                                         "breaks that divide it into lines of data",
                                         m_firstLineLength)};
    }
    const std::size_t points = m_table.counted;
    if (points < 2) {
        if (points == 0 && m_textPieces == 0) {
            return TextProblem{false, "it is empty"};
        }
        if (m_commaPieces > 0) {
            return TextProblem{false, kCommaReason};
        }
        return TextProblem{false, points == 1
                                      ? "only one of its lines holds a frequency and a "
                                        "magnitude; a curve needs two or more"
                                      : "none of its lines holds a frequency of 1 Hz or more "
                                        "followed by a magnitude"};
    }
    if (m_textPieces > points + kHeaderLines) {
        return TextProblem{false, Printf("it is mostly text: %zu lines of text against %zu of data",
                                         m_textPieces, points)};
    }
    if (m_unreadable > kStrayLines + points / kDataLinesPerStray) {
        std::string reason =
            Printf("%zu of its lines among the %zu lines of data are not data "
                   "(the first is line %zu: \"%s\")",
                   m_unreadable, points, m_firstUnreadableLine, m_firstUnreadable.c_str());
        reason += m_commaPieces > 0 ? std::string("; ") + kCommaReason
                                    : std::string("; a line of data holds a frequency, a "
                                                  "magnitude and a phase, and comments start "
                                                  "with * or #");
        return TextProblem{false, reason};
    }
    return std::nullopt;
}

} // namespace kivo::import
