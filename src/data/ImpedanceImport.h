#pragma once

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
inline constexpr std::size_t kMaxPoints = 5000;

enum class Status { Imported, FileNotFound, NoData, TooManyPoints };

struct Result {
    Status status = Status::NoData;
    std::size_t points = 0; // usable lines read
};

// Lines are read in pieces of at most 99 characters, each parsed as up to three numbers
// separated by blanks; a piece counts when at least frequency and magnitude convert, all of
// them are finite and the frequency is 1 Hz or more (headers, comments and blank lines drop
// out). A point at the same frequency as the one before replaces it. The table is extended
// flat below the first frequency in 1 Hz steps and above the last one by doubling up to
// 100 kHz; natural cubic splines over log10 frequency give magnitude and phase (radians) at
// every bin of the record, which takes sampleRate and pointCount. Resistance and reactance
// follow for the valid bins, and the description names the file. The record is written only
// on success. Not more than 5000 points are accepted.
Result ReadImpedanceText(std::string_view text, const std::string& fileName, int sampleRate,
                         int pointCount, CDocZ& record);
Result ReadImpedanceFile(const std::filesystem::path& file, int sampleRate, int pointCount,
                         CDocZ& record);

// The message for a failed import.
std::string_view Message(Status status);

} // namespace import
} // namespace kivo
