#pragma once

#include "ImpedanceText.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

class CDocZ;

// Reads impedance data as text of frequency (Hz), magnitude (ohms) and phase (degrees) lines,
// ".zma" files among them, and interpolates it onto an impedance record.
namespace import {

inline constexpr std::string_view FileNotFoundText = "The Imported Data file was not found.";
inline constexpr std::string_view NoDataText = "No data was found in the imported file";
inline constexpr std::string_view TooManyPointsText =
    "The Imported File Has Too Many Data Points. \n\n Please reduce the number of points to less "
    "than 5000.";
// Every import file is far smaller: 5000 lines of data fill a few hundred kilobytes.
inline constexpr std::uintmax_t kLargestFile = 16 << 20;

enum class Status { Imported, FileNotFound, Unreadable, NoData, NegativeMagnitude, TooManyPoints };

struct Result {
    Status status = Status::NoData;
    std::size_t points = 0; // usable lines read
    std::string detail;     // why, for every status but Imported and TooManyPoints
};

// The text is read as ImpedanceTextReader says: in pieces of at most 99 characters, each parsed
// as up to three numbers separated by blanks (headers, comments and blank lines drop out), and
// refused as it says (negative magnitudes, no usable data and why). The table is extended flat
// below the first frequency in 1 Hz steps and above the last one by doubling up to 100 kHz;
// natural cubic splines over log10 frequency give magnitude and phase (radians) at every bin of
// the record, which takes sampleRate and pointCount. Resistance and reactance follow for the
// valid bins, and the description names the file. The record is written only on success. Not
// more than 5000 points are accepted. A file is read only when it is a regular file of at most
// kLargestFile bytes.
Result ReadImpedanceText(std::string_view text, const std::string& fileName, int sampleRate,
                         int pointCount, CDocZ& record);
Result ReadImpedanceFile(const std::filesystem::path& file, int sampleRate, int pointCount,
                         CDocZ& record);

// The message for a failed import: the fixed text of its status, with the detail.
std::string Message(const Result& result);

} // namespace import
} // namespace kivo
