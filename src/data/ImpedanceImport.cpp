/*
 * Turns impedance text into an impedance record. ReadImpedanceText and ReadImpedanceFile both feed
 * an ImpedanceTextReader, call Finish to flush its last piece, and hand it to Interpolate.
 * Interpolate refuses whatever Problem reports and any count above kMaxPoints. It then orders and
 * de-duplicates the points, pads them flat toward 1 Hz and 100 kHz, and fits splines over log
 * frequency to fill every bin of the record. Message turns a failed Result into the user's text.
 */
#include "ImpedanceImport.h"

#include "CDocZ.h"
#include "dsp/NaturalCubicSpline.h"
#include "platform/FileSource.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace kivo::import {
namespace {

constexpr double kDegreesToRadians = 0.017453292519444445;
// The highest frequency that the flat extension above the last point has to reach.
constexpr double kTopFrequency = 100000.0;
// The flat extension below the first point is never taken past this many 1 Hz steps, so that a
// file starting at a very high frequency cannot ask for millions of points.
constexpr int kMaxExtensionFrequency = 200000;

} // namespace

// Imported yields an empty string. NoData appends the detail only when there is one, as in ": it
// is empty.".
std::string Message(const Result& result) {
    switch (result.status) {
    case Status::FileNotFound:
        return std::string(FileNotFoundText);
    case Status::Unreadable:
        return "The imported file could not be read. " + result.detail;
    case Status::NoData:
        return std::string(NoDataText) + (result.detail.empty() ? "" : ": " + result.detail + ".");
    case Status::NegativeMagnitude:
        return "The file was not imported: " + result.detail + ".";
    case Status::TooManyPoints:
        return std::string(TooManyPointsText);
    case Status::Imported:
        break;
    }
    return {};
}

namespace {

// Extends the table read, interpolates it onto the record's bins and fills the record.
Result Interpolate(const ImpedanceTextReader& reader, const std::string& fileName, int sampleRate,
                   int pointCount, CDocZ& record) {
    const ImpedanceTable& table = reader.Table();
    Result result;
    // Reports the lines counted even on failure, including points past kMaxPoints that were never
    // stored.
    result.points = table.counted;
    if (const std::optional<TextProblem> problem = reader.Problem()) {
        result.status = problem->negativeMagnitude ? Status::NegativeMagnitude : Status::NoData;
        result.detail = problem->reason;
        return result;
    }
    // Checked on counted rather than stored points, so a file of 5001 points is refused even
    // though its first 5000 are in the table.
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
    // stable_sort keeps equal frequencies in reading order, which lets the loop below keep the
    // later index by overwriting knots.back().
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
    // Two distinct frequencies are the least the splines take. A file whose points all share one
    // frequency ends here as NoData with no detail.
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
    // firstFrequency is truncated to whole hertz, so a first point at 20.7 Hz adds steps at 1 to
    // 19 Hz. A first point below 2 Hz adds none.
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
    // Runs only when the last point is below 50 kHz. Doubling starts at four times that frequency
    // and stops on the first value at or past 100 kHz: a last point at 10 kHz adds 40, 80 and 160
    // kHz.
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

    // Both splines share the knots in x, so magnitude and phase (already in radians) are
    // interpolated at the same log frequencies.
    NaturalCubicSpline<float> magnitudeSpline;
    NaturalCubicSpline<float> phaseSpline;
    magnitudeSpline.Fit(x.data(), magnitude.data(), x.size());
    phaseSpline.Fit(x.data(), phase.data(), x.size());

    record.content.sampleRate = sampleRate;
    // At least two points keeps binWidth finite and bin 1 present. For example, sampleRate 48000
    // with pointCount 4096 gives bins 11.71875 Hz apart.
    record.pointCount = std::clamp(pointCount, 2, CDocZ::kMaxPointCount);
    record.binWidth = static_cast<double>(sampleRate) / record.pointCount;
    const auto points = static_cast<std::size_t>(record.pointCount);
    for (std::size_t j = 1; j < points; ++j) {
        const auto logF = std::log10(static_cast<float>(static_cast<double>(j) * record.binWidth));
        record.magnitude[j] = magnitudeSpline.Evaluate(logF);
        record.phase[j] = phaseSpline.Evaluate(logF);
    }
    // Bin 0 is 0 Hz, whose log10 has no finite value, so it copies bin 1.
    record.magnitude[0] = record.magnitude[1];
    record.phase[0] = record.phase[1];
    record.Description() = "This data was imported from the file named:  " + fileName;
    // The lowest real point, not the 1 Hz start of the padding.
    record.content.validFromHz = std::pow(10.0, static_cast<double>(table.logFrequency[first]));
    // Resistance and reactance are filled only for the first half of the bins (2048 of 4096), from
    // magnitude and phase in radians.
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
    ImpedanceTextReader reader;
    reader.Feed(text);
    reader.Finish();
    return Interpolate(reader, fileName, sampleRate, pointCount, record);
}

Result ReadImpedanceFile(const std::filesystem::path& file, int sampleRate, int pointCount,
                         CDocZ& record) {
    ImpedanceTextReader reader;
    try {
        FileSource source(file, SizeLimit{kLargestFile, "an impedance data file"});
        // Chunks of 64 KiB are fed as they are read, so the file is never held whole. A read of
        // zero bytes ends the loop.
        char chunk[1 << 16];
        for (;;) {
            const std::size_t got = source.Read(std::as_writable_bytes(std::span(chunk)));
            if (got == 0) {
                break;
            }
            reader.Feed(std::string_view(chunk, got));
        }
    } catch (const ArchiveException& error) {
        std::error_code missing;
        // symlink_status with an error code does not throw and does not follow links. A dangling
        // link therefore counts as present and reports Unreadable, and only a missing path gives
        // FileNotFound.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, missing))) {
            return Result{Status::FileNotFound, 0, {}};
        }
        return Result{Status::Unreadable, 0, error.what()};
    }
    // The last piece, which no line end closed, is flushed before the reader is judged. Only the
    // file name, without its directory, goes into the description.
    reader.Finish();
    return Interpolate(reader, file.filename().string(), sampleRate, pointCount, record);
}

} // namespace kivo::import
