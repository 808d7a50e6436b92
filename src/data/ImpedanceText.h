#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::import {

inline constexpr std::size_t kMaxPoints = 5000;

// The points of an impedance text in the order read: log10 of the frequency (Hz), the magnitude
// (ohms) and the phase (degrees). counted may exceed kMaxPoints; no more points are stored.
struct ImpedanceTable {
    std::vector<float> logFrequency = std::vector<float>(kMaxPoints, 0.0f);
    std::vector<float> magnitude = std::vector<float>(kMaxPoints, 0.0f);
    std::vector<float> phase = std::vector<float>(kMaxPoints, 0.0f);
    std::size_t counted = 0;
    int firstFrequency = 0; // truncated to whole hertz
    int lastFrequency = 0;
};

// Why a text is not impedance data to import, for the user.
struct TextProblem {
    bool negativeMagnitude = false; // otherwise the text holds no usable data
    std::string reason;
};

// Cuts a text into the pieces an import reads and keeps the points among them. A piece ends
// after a line end (a newline, or a carriage return as old Mac files end their lines) or after
// 99 characters, whichever comes first, and is a point when it starts with at least frequency
// and magnitude as numbers separated by blanks, all finite and plausible, the frequency 1 Hz or
// more. A point at the same frequency as the one before replaces it. Fed chunk by chunk, so that
// a file never has to fit in memory; Problem then tells whether what was read may be imported.
class ImpedanceTextReader {
public:
    void Feed(std::string_view text);
    // Takes the last piece, which no line end closed.
    void Finish();

    const ImpedanceTable& Table() const { return m_table; }

    // Why the text may not be imported; nothing when it may. UTF-16 and binary data are no
    // text; a negative magnitude refuses a text, and so do fewer than two points and more lines
    // that are not data among the data than a stray one now and then. The reason names what was
    // found: decimal commas, UTF-16, no numeric rows, unreadable lines (the first of them), a first
    // line too long to be one.
    std::optional<TextProblem> Problem() const;

private:
    void EndPiece();
    void AddPiece(std::string_view piece);
    void NoteUnreadable(std::string_view piece);

    ImpedanceTable m_table;
    std::string m_piece;
    std::size_t m_line = 1;       // of the piece being read
    bool m_lineEnded = false;     // the last byte was a carriage return
    bool m_continuesLine = false; // the piece is not the first of its line
    bool m_lineIsComment = false; // its line's first piece is a comment
    bool m_lineNoted = false;     // its line was counted as unreadable
    std::size_t m_bytes = 0;
    std::size_t m_firstLineLength = 0;
    bool m_firstLineDone = false;
    std::size_t m_nulAtEven = 0; // in the first bytes: what tells UTF-16 text
    std::size_t m_nulAtOdd = 0;
    std::string m_head; // the first bytes, for the byte-order mark
    bool m_binary = false;
    std::size_t m_textPieces = 0;  // pieces that are neither blank nor points
    std::size_t m_unreadable = 0;  // of them, after the first point and not comments
    std::size_t m_commaPieces = 0; // pieces with numbers written with commas
    std::size_t m_firstUnreadableLine = 0;
    std::string m_firstUnreadable;
    std::optional<TextProblem> m_negative;
};

} // namespace kivo::import
