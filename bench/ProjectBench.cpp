// Saving and opening a full project (24 used impedance records, about 100 MB) against writing
// and reading the same number of bytes in one block, in the same folder. Both writes end with
// the file flushed to the disk.
#include "app/CApp.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The project, its settings file and the raw block all go in this folder, so both kinds of write
// reach the same disk; the fixture's destructor removes all three there.
fs::path Folder() {
    return fs::temp_directory_path();
}

// One application with a full project, shared by the benchmarks of this file.
struct ProjectFixture {
    kivo::ScriptedUiHost ui;
    kivo::VirtualEventLoop loop;
    std::unique_ptr<kivo::CApp> app;
    fs::path project = Folder() / "kivo-bench-project.laz";

    // The simulated audio with a fixed noise seed needs no hardware and starts the same way on
    // every run.
    ProjectFixture() {
        kivo::AudioSetup audio;
        audio.forceSimulation = true;
        audio.lockstep = &loop;
        audio.noiseSeed = 1;
        app = std::make_unique<kivo::CApp>(ui, loop, Folder() / "kivo-bench-project.ini",
                                           std::move(audio));
        app->InitInstance();
        kivo::CAppDoc& document = app->Document();
        // Every record slot is marked used and filled with 131072 bins, so the saved file reaches
        // its full size.
        for (int slot = 0; slot < kivo::CAppDoc::kRecordCount; ++slot) {
            kivo::CDocZ& record = document.Record(slot);
            record.used = true;
            for (std::size_t k = 0; k < 131072; ++k) {
                record.magnitude[k] = 6.0 + static_cast<double>(k % 977) * 1e-3;
                record.phase[k] = static_cast<double>(k % 311) * 1e-3;
            }
        }
        // Saving once here means the file exists before any benchmark, for BM_ProjectLoad and for
        // Bytes.
        app->Project().SaveTo(project.string());
    }
    ~ProjectFixture() {
        for (const char* name :
             {"kivo-bench-project.laz", "kivo-bench-project.ini", "kivo-bench-raw.bin"}) {
            std::error_code ignored;
            fs::remove(Folder() / name, ignored);
        }
    }
    // Reads the size on disk at each call, so it reflects the most recent save.
    std::uintmax_t Bytes() const { return fs::file_size(project); }
};

// Built at the first call and shared by all four benchmarks; it is destroyed at program exit, and
// that deletes the files.
ProjectFixture& Fixture() {
    static ProjectFixture fixture;
    return fixture;
}

void BM_ProjectSave(benchmark::State& state) {
    ProjectFixture& f = Fixture();
    for (auto _ : state) {
        if (!f.app->Project().SaveTo(f.project.string())) {
            state.SkipWithError("the project was not saved");
        }
    }
    // Bytes per second is computed as iterations times file size, so this can be compared directly
    // with BM_RawWrite.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Bytes()));
}

void BM_ProjectLoad(benchmark::State& state) {
    ProjectFixture& f = Fixture();
    for (auto _ : state) {
        if (!f.app->Project().Open(f.project.string())) {
            state.SkipWithError("the project was not opened");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Bytes()));
}

void BM_RawWrite(benchmark::State& state) {
    // The block is the size of the project file, so the raw write and read move the same number of
    // bytes.
    const std::vector<char> block(Fixture().Bytes(), 'k');
    const fs::path path = Folder() / "kivo-bench-raw.bin";
    for (auto _ : state) {
        // O_TRUNC makes each iteration write the file anew, and fsync waits for the disk, as a
        // project save does.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok =
            fd >= 0 &&
            ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size()) &&
            ::fsync(fd) == 0;
        // The descriptor is closed even after a failed write or fsync, so repeated failures do not
        // use up descriptors.
        if (fd >= 0) {
            ::close(fd);
        }
        if (!ok) {
            state.SkipWithError("the raw write failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

// Reads the file BM_RawWrite left; if that file is missing, open fails, got stays 0 and the run is
// marked as an error.
void BM_RawRead(benchmark::State& state) {
    std::vector<char> block(Fixture().Bytes());
    const fs::path path = Folder() / "kivo-bench-raw.bin";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        // A single read may return less than requested, so the loop continues until the block is
        // full; n <= 0 stops it at end of file or on error.
        while (fd >= 0 && got < block.size()) {
            const ssize_t n = ::read(fd, block.data() + got, block.size() - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (got != block.size()) {
            state.SkipWithError("the raw read failed");
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

} // namespace

// Benchmarks run in the order they are registered, so RawWrite creates the file before RawRead
// needs it. Real time is measured because time spent waiting on the disk does not appear as CPU
// time.
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProjectLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();
