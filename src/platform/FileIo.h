#pragma once

#include "AtomicFileWriter.h"
#include "FileSource.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kivo {

// Whole-file helpers built on FileSource and AtomicFileWriter; both throw ArchiveException.
std::string ReadWholeFile(const std::filesystem::path& path, SizeLimit limit = {});
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

} // namespace kivo
