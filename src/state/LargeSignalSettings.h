#pragma once

#include <array>
#include <string>

namespace kivo {

// Settings and state of the Symmetry and Linearity tests that the application holds.
struct LargeSignalSettings {
    // The format versions of the Symmetry data a project carries: one pair written with every
    // snapshot, and the test block's check value (a project is valid only with 0 to 2 there).
    std::array<double, 2> symmetryDataVersions{1.0, 1.0};
    double dataVersion = 1.0;
    bool sewAndLvl = true;
    bool symmetryInProgress = false;
    // The Linearity set-up dialog is up; its run holds the instrument until it closes.
    bool linearityDialogOpen = false;
    int linearitySweepNumber = 1; // k, 1-based; back to 1 when a run ends
    bool linearityDecreasing = false;
    int sweepsEachWay = 9;
    int sweepsEachWayMin = 3;
    int sweepsEachWayMax = 15;
    int totalSweeps = 19; // 2 x sweeps each way + 1
    double maxDcOffset = 15.0;
    double maxAllowedDc = 22.0;
    double symmetrySweepLevel = -10.0;
    double symmetrySweepLevelMin = -10.0;
    double symmetrySweepLevelMax = -10.0;
    double maxCoolTime = 30.0; // seconds; the measurement defaults set 0
    double maxCoolTimeMin = 0.0;
    double maxCoolTimeMax = 600.0;
    int rampLength = 1024;
    double energyDuration = 3.16;
    double minLimitExcursion = 0.625;
    int centreIndex = 500;
    double dcScalePerVolt = 0.01311;
    std::string symmetryNotes = "LA Symmetry Notes";
    bool drawHorizontalBlLimits = true;
    bool drawXLimits = true;
    bool drawCmsLimits = false;
    bool drawBlLimits = false;
    bool drawOppositePlots = true;
    bool plotPastXmaxLimit = true;
    // Which member of each limit pair the plots and the Symmetry Parameters bar show: the 71 %
    // one, or BL 82 %, Cms 90 %, X 90 %.
    bool blLimit71 = false;
    bool cmsLimit71 = false;
    bool xLimit71 = false;

    double linearityHighestLevel = 27.0;
    double linearityLevelStep = 10.0;
    int linearityLevelCount = 3;
    // Weights of the Linearity test's force-factor blend: BL from M(md), BL from the SPL.
    double linearityBlendWeightMass = 4.0;
    double linearityBlendWeightSpl = 1.0;
    std::string linearityNotes = "LA Linearity Notes";

    // Whether a Symmetry or Linearity test holds the instrument: other procedures refuse then.
    bool LargeSignalTestOpen() const { return symmetryInProgress || linearityDialogOpen; }
};

} // namespace kivo
