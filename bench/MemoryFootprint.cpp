// kivo-memory: the memory the instrument holds, read from /proc/self/status, in the situations
// a bench meets: an empty project after start-up, a project with every record holding a curve,
// and a long series of sweeps in one process (its growth after the first ten). A small program
// rather than a benchmark: the figures are sizes, not times.
#include "app/CApp.h"
#include "platform/ScriptedUiHost.h"
#include "platform/VirtualEventLoop.h"
#include "state/CommandIds.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// VmRSS or VmHWM in MB.
double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(std::string(field).size() + 1)) / 1024.0;
        }
    }
    return 0.0;
}

struct Instrument {
    explicit Instrument(const fs::path& folder) {
        kivo::AudioSetup audio;
        audio.forceSimulation = true;
        audio.lockstep = &loop;
        audio.noiseSeed = 1;
        app = std::make_unique<kivo::CApp>(ui, loop, folder / "kivo-memory.ini", std::move(audio));
        app->InitInstance();
    }
    bool Sweep() {
        app->Commands().Execute(kivo::cmd::ImpedanceSweep);
        return loop.RunUntil([&] { return !app->IsBusy(); }, std::chrono::seconds(30)) &&
               ui.Errors().empty();
    }

    kivo::ScriptedUiHost ui;
    kivo::VirtualEventLoop loop;
    std::unique_ptr<kivo::CApp> app;
};

} // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / "kivo-memory";
    fs::create_directories(folder);
    const fs::path project = folder / "full.laz";
    {
        Instrument bench(folder);
        std::printf("after start-up, empty project:        %6.1f MB resident\n",
                    StatusMegabytes("VmRSS:"));
        // Every record of the project holds a measured curve.
        if (!bench.Sweep()) {
            std::fprintf(stderr, "the sweep failed\n");
            return 1;
        }
        kivo::CAppDoc& document = bench.app->Document();
        for (int slot = 1; slot < kivo::CAppDoc::kRecordCount; ++slot) {
            document.Record(slot).CopyFrom(document.Workbench(), true);
        }
        bench.app->Project().SaveTo(project.string());
    }
    {
        Instrument bench(folder);
        const double before = StatusMegabytes("VmRSS:");
        bench.app->Project().Open(project.string());
        const double after = StatusMegabytes("VmRSS:");
        std::printf("project with all 24 records holding curves: %.1f MB more (%.1f MB of bins)\n",
                    after - before, 24 * 4 * 131072 * 8 / 1048576.0);
    }
    {
        Instrument bench(folder);
        double afterTen = 0.0;
        for (int sweep = 1; sweep <= 300; ++sweep) {
            if (!bench.Sweep()) {
                std::fprintf(stderr, "sweep %d failed\n", sweep);
                return 1;
            }
            if (sweep == 10) {
                afterTen = StatusMegabytes("VmRSS:");
            }
        }
        const double afterAll = StatusMegabytes("VmRSS:");
        std::printf("300 sweeps: %.1f MB after the 10th, %.1f MB after the 300th (%+.2f MB)\n",
                    afterTen, afterAll, afterAll - afterTen);
    }
    std::printf("peak of this process: %.1f MB\n", StatusMegabytes("VmHWM:"));
    fs::remove_all(folder);
    return 0;
}
