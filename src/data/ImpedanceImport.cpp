#include "ImpedanceImport.h"

#include "CDocZ.h"
#include "display/pure/NaturalCubicSpline.h"
#include "platform/Archive.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <span>
#include <string>

#include <charconv>
#include <cmath>
#include <vector>

namespace kivo::import {
namespace {

constexpr std::size_t kPieceLength = 99;
constexpr double kDegreesToRadians = 0.017453292519444445;
constexpr double kTopFrequency = 100000.0;
// The flat extension below the first point is never taken past this many 1 Hz steps, so that a
// file starting at a very high frequency cannot ask for millions of points.
constexpr int kMaxExtensionFrequency = 200000;
constexpr float kMaxMagnitude = 1e7f; // ohms
constexpr float kMaxPhaseDegrees = 1e6f;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Converts up to three blank-separated numbers from the start of piece, as " %f %f %f" would.
int ParseNumbers(std::string_view piece, float (&values)[3]) {
    int converted = 0;
    const char* p = piece.data();
    const char* end = piece.data() + piece.size();
    while (converted < 3) {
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
        values[converted++] = value;
        p = next;
    }
    return converted;
}

struct Table {
    std::vector<float> logFrequency = std::vector<float>(kMaxPoints, 0.0f);
    std::vector<float> magnitude = std::vector<float>(kMaxPoints, 0.0f);
    std::vector<float> phase = std::vector<float>(kMaxPoints, 0.0f);
    std::size_t counted = 0;
    int firstFrequency = 0;
    int lastFrequency = 0;
    // What tells a text of data lines from anything else: control characters that no text
    // holds (a NUL above all), and pieces that carry no point.
    bool binary = false;
    std::size_t dataPieces = 0;
    std::size_t otherPieces = 0;

    // A binary file, or one where pieces without data outnumber those with it (a header of a
    // few lines is fine), is not impedance data, whatever numbers a few of its bytes spell.
    bool IsText() const { return !binary && otherPieces <= dataPieces + 32; }
};

bool IsBinaryByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && !IsBlank(c) && c != '\x1A'; // 0x1A: an old end-of-file mark
}

void AddPiece(std::string_view piece, Table& table);

// Cuts the text into the pieces the table reads: each ends after a newline or after 99
// characters, whichever comes first. Fed chunk by chunk, so a file never has to fit in memory.
class PieceReader {
public:
    explicit PieceReader(Table& table)
        : m_table(table) {}

    void Feed(std::string_view text) {
        for (const char c : text) {
            m_table.binary = m_table.binary || IsBinaryByte(c);
            m_piece.push_back(c);
            if (c == '\n' || m_piece.size() == kPieceLength) {
                Flush();
            }
        }
    }
    void Flush() {
        if (!m_piece.empty()) {
            AddPiece(m_piece, m_table);
            m_piece.clear();
        }
    }

private:
    Table& m_table;
    std::string m_piece;
};

// Whether a piece holds a point: at least frequency and magnitude, finite and plausible.
bool ReadPoint(std::string_view piece, float (&numbers)[3], int& converted) {
    converted = ParseNumbers(piece, numbers);
    if (converted < 2 || !(numbers[0] >= 1.0f)) {
        return false;
    }
    for (int i = 0; i < converted; ++i) {
        if (!std::isfinite(numbers[i])) {
            return false;
        }
    }
    // Beyond these no line is impedance data, and the splines would overflow.
    return std::fabs(numbers[1]) <= kMaxMagnitude && std::fabs(numbers[2]) <= kMaxPhaseDegrees;
}

void AddPiece(std::string_view piece, Table& table) {
    float numbers[3] = {};
    int converted = 0;
    if (!ReadPoint(piece, numbers, converted)) {
        const bool blank = std::all_of(piece.begin(), piece.end(), IsBlank);
        table.otherPieces += blank ? 0 : 1;
        return;
    }
    ++table.dataPieces;
    const float logF = std::log10(numbers[0]);
    const int truncated = static_cast<int>(std::min(numbers[0], 2.0e9f));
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
    table.magnitude[slot] = numbers[1];
    if (converted == 3) {
        table.phase[slot] = numbers[2];
    }
}

} // namespace

std::string_view Message(Status status) {
    switch (status) {
    case Status::FileNotFound:
        return FileNotFoundText;
    case Status::NoData:
        return NoDataText;
    case Status::TooManyPoints:
        return TooManyPointsText;
    case Status::Imported:
        break;
    }
    return {};
}

namespace {

// Extends the table read, interpolates it onto the record's bins and fills the record.
Result Interpolate(const Table& table, const std::string& fileName, int sampleRate, int pointCount,
                   CDocZ& record) {
    Result result;
    result.points = table.counted;
    if (table.counted < 2 || !table.IsText()) {
        result.status = Status::NoData;
        return result;
    }
    if (table.counted > kMaxPoints) {
        result.status = Status::TooManyPoints;
        return result;
    }
    // The splines need rising frequencies: a file listed in another order is sorted, and of
    // points at the same frequency the one read last counts.
    std::vector<std::size_t> order(table.counted);
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return table.logFrequency[a] < table.logFrequency[b];
    });
    std::vector<std::size_t> knots;
    for (const std::size_t i : order) {
        if (!knots.empty() && table.logFrequency[knots.back()] == table.logFrequency[i]) {
            knots.back() = i;
        } else {
            knots.push_back(i);
        }
    }
    if (knots.size() < 2) {
        result.status = Status::NoData;
        return result;
    }
    const std::size_t first = knots.front();
    const std::size_t lastPoint = knots.back();

    // Flat below the first point in 1 Hz steps, flat above the last one by doubling.
    std::vector<float> x;
    std::vector<float> magnitude;
    std::vector<float> phase;
    const int extensionTop = std::min(table.firstFrequency, kMaxExtensionFrequency);
    for (int f = 1; f < extensionTop; ++f) {
        x.push_back(std::log10(static_cast<float>(f)));
        magnitude.push_back(table.magnitude[first]);
        phase.push_back(static_cast<float>(table.phase[first] * kDegreesToRadians));
    }
    for (const std::size_t i : knots) {
        x.push_back(table.logFrequency[i]);
        magnitude.push_back(table.magnitude[i]);
        phase.push_back(static_cast<float>(table.phase[i] * kDegreesToRadians));
    }
    const double last = table.lastFrequency;
    if (2 * last < kTopFrequency) {
        for (double f = 4 * last;; f *= 2) {
            x.push_back(static_cast<float>(std::log10(f)));
            magnitude.push_back(table.magnitude[lastPoint]);
            phase.push_back(static_cast<float>(table.phase[lastPoint] * kDegreesToRadians));
            if (f >= kTopFrequency) {
                break;
            }
        }
    }

    NaturalCubicSpline<float> magnitudeSpline;
    NaturalCubicSpline<float> phaseSpline;
    magnitudeSpline.Fit(x.data(), magnitude.data(), x.size());
    phaseSpline.Fit(x.data(), phase.data(), x.size());

    record.content.sampleRate = sampleRate;
    record.pointCount = std::clamp(pointCount, 2, CDocZ::kMaxPointCount);
    record.binWidth = static_cast<double>(sampleRate) / record.pointCount;
    const auto points = static_cast<std::size_t>(record.pointCount);
    for (std::size_t j = 1; j < points; ++j) {
        const auto logF = std::log10(static_cast<float>(static_cast<double>(j) * record.binWidth));
        record.magnitude[j] = magnitudeSpline.Evaluate(logF);
        record.phase[j] = phaseSpline.Evaluate(logF);
    }
    record.magnitude[0] = record.magnitude[1];
    record.phase[0] = record.phase[1];
    record.Description() = "This data was imported from the file named:  " + fileName;
    record.content.validFromHz = std::pow(10.0, static_cast<double>(table.logFrequency[first]));
    for (std::size_t j = 0; j < points / 2; ++j) {
        record.resistance[j] = record.magnitude[j] * std::cos(record.phase[j]);
        record.reactance[j] = record.magnitude[j] * std::sin(record.phase[j]);
    }
    result.status = Status::Imported;
    return result;
}

} // namespace

Result ReadImpedanceText(std::string_view text, const std::string& fileName, int sampleRate,
                         int pointCount, CDocZ& record) {
    Table table;
    PieceReader reader(table);
    reader.Feed(text);
    reader.Flush();
    return Interpolate(table, fileName, sampleRate, pointCount, record);
}

Result ReadImpedanceFile(const std::filesystem::path& file, int sampleRate, int pointCount,
                         CDocZ& record) {
    Table table;
    PieceReader reader(table);
    try {
        FileSource source(file);
        char chunk[1 << 16];
        for (;;) {
            const std::size_t got = source.Read(std::as_writable_bytes(std::span(chunk)));
            if (got == 0) {
                break;
            }
            reader.Feed(std::string_view(chunk, got));
        }
    } catch (const ArchiveException&) {
        return Result{Status::FileNotFound, 0};
    }
    reader.Flush();
    return Interpolate(table, file.filename().string(), sampleRate, pointCount, record);
}

} // namespace kivo::import
