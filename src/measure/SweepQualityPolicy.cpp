/*
 * Turns a sweep's per-band and whole-sweep figures into bench messages. Rejection tries its causes
 * in a fixed order and returns the first that applies, so a clipped sweep is reported as clipped
 * even if its bands are also lost or crossed. Warnings collects every marginal finding
 * independently, in the order checked. NullCalibrationWarning compares the jig the null
 * calibration was made on with the one connected. The band helpers describe runs of bands by their
 * octave edges and count or rank them; MedianSnr, NoiseMeasured and SpanOf read bands without
 * checking that any exist.
 */
#include "SweepQualityPolicy.h"

#include "platform/Printf.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kivo::quality {
namespace {

// Appended after the advice of each rejection message.
constexpr std::string_view kRejected = " The measurement was rejected.";

std::string Hertz(double hz) {
    // Three significant digits, switching to kHz at 1000: 707.1 gives "707 Hz" and 1414.2 gives
    // "1.41 kHz".
    return hz >= 1000 ? Printf("%.3g kHz", hz / 1000) : Printf("%.3g Hz", hz);
}

// The lower and upper edge of an octave band by its centre.
double LowEdge(const BandQuality& band) {
    return band.centreHz / std::sqrt(2.0);
}
double HighEdge(const BandQuality& band) {
    // Capped at 20 kHz: a 16 kHz band's upper edge of 22.6 kHz reads as 20 kHz.
    return std::min(band.centreHz * std::sqrt(2.0), 20000.0);
}

// The frequencies spanned by the bands that pass test, as "X Hz to Y kHz".
template <typename Test>
std::string SpanOf(const SweepQuality& q, Test test) {
    // Callers check CountOf first, so both searches find a band; the span runs from the first
    // match's low edge to the last match's high edge and covers any non-matching bands between
    // them.
    const auto first = std::find_if(q.bands.begin(), q.bands.end(), test);
    const auto last = std::find_if(q.bands.rbegin(), q.bands.rend(), test);
    return Hertz(LowEdge(*first)) + " to " + Hertz(HighEdge(*last));
}

template <typename Test>
std::size_t CountOf(const SweepQuality& q, Test test) {
    return static_cast<std::size_t>(std::count_if(q.bands.begin(), q.bands.end(), test));
}

double MedianSnr(const SweepQuality& q) {
    std::vector<double> values;
    for (const BandQuality& band : q.bands) {
        values.push_back(band.snrDb);
    }
    std::sort(values.begin(), values.end());
    // Upper median: with four bands the third smallest SNR is returned.
    return values[values.size() / 2];
}

bool NoiseMeasured(const SweepQuality& q) {
    // Judged by the first band alone: a NaN SNR there is taken as no noise measurement for the
    // whole sweep.
    return !std::isnan(q.bands.front().snrDb);
}

} // namespace

std::string Rejection(const SweepQuality& q) {
    // An unmeasured sweep is not rejected here; SweepChecks::Check returns it without warnings.
    if (!q.measured) {
        return {};
    }
    if (q.clippedSamples > 0) {
        return Printf("The jig's inputs clipped during the sweep (%.0f samples at full scale). "
                      "Lower the sweep level, and check that only the device under test is on "
                      "the test leads.",
                      static_cast<double>(q.clippedSamples)) +
               std::string(kRejected);
    }
    const auto lost = [](const BandQuality& b) { return b.levelDb < kDriveLostDb; };
    const std::size_t lostBands = CountOf(q, lost);
    // Only when every band is lost is the sweep called absent; a partial loss is reported later,
    // after the channel checks.
    if (lostBands == q.bands.size()) {
        const auto loudest = std::max_element(
            q.bands.begin(), q.bands.end(),
            [](const BandQuality& a, const BandQuality& b) { return a.levelDb < b.levelDb; });
        // The loudest level is still negative, so its negation prints as dB below: -23.4 prints
        // "23 dB below".
        return Printf("No sweep reached the jig's input: channel B read %.0f dB below the level "
                      "played. Check that the output lead is connected, that the jig is powered "
                      "and is the audio device chosen, and that its output volume is not "
                      "turned down.",
                      -loudest->levelDb) +
               std::string(kRejected);
    }
    const auto high = [](const BandQuality& b) { return b.levelDb > kDriveTooHighDb; };
    if (CountOf(q, high) > 0) {
        return "Channel B read more than the level played (" + SpanOf(q, high) +
               "): the input is not the jig's, or its gain is wrong. Check the audio device "
               "selection." +
               std::string(kRejected);
    }
    const auto active = [](const BandQuality& b) { return b.levelDb >= kDriveLostDb; };
    const auto crossed = [&](const BandQuality& b) {
        return active(b) && b.channelRatio > kPassiveLimit;
    };
    // Where the device's impedance is far from the jig's reference, |A| / |B| is well below 1
    // the right way round and well above it crossed; near 1 it tells nothing.
    const auto telling = [&](const BandQuality& b) {
        // |ln ratio| above ln 1.02 means a ratio above 1.02 or below about 0.980.
        return active(b) && std::fabs(std::log(b.channelRatio)) > std::log(kPassiveLimit);
    };
    const std::size_t crossedBands = CountOf(q, crossed);
    // Every crossed band is also telling, so equal counts mean no band is telling the right way
    // round. Example: ratios 1.3, 1.01 and 1.5 give 2 crossed and 2 telling, hence swapped; adding
    // a band at 0.5 makes 3 telling, and the next message follows with worst 1.5, printed as "50
    // %".
    if (crossedBands > 0 && crossedBands == CountOf(q, telling)) {
        return "The jig's input channels are swapped: channel A read more than channel B "
               "wherever they differ, which no device on the test leads can cause. Check the "
               "input lead (left is channel A, right is channel B) and the audio device "
               "selection." +
               std::string(kRejected);
    }
    if (crossedBands > 0) {
        double worst = 0.0;
        for (const BandQuality& band : q.bands) {
            // worst starts at 0 and is raised only by crossed bands, each above 1.02.
            worst = crossed(band) ? std::max(worst, band.channelRatio) : worst;
        }
        return Printf("Channel A read up to %.0f %% more than channel B ", 100 * (worst - 1)) +
               "(" + SpanOf(q, crossed) +
               "), which no passive device on the test leads can cause: the inputs were "
               "crossed during the sweep, or channel A's gain is wrong. Check the input lead and "
               "run the jig self-test (Calibration menu)." +
               std::string(kRejected);
    }
    if (lostBands > 0) {
        return "The drive was lost during the sweep (" + SpanOf(q, lost) +
               " did not reach channel B): check the output lead and its connectors." +
               std::string(kRejected);
    }
    // A negative margin means part of the sweep fell outside the window; the sign of delayMs picks
    // "later" or "earlier".
    if (q.alignmentMarginMs < 0) {
        return Printf("The sweep arrived %.0f ms ", std::fabs(q.delayMs)) +
               (q.delayMs > 0 ? "later" : "earlier") +
               " than the jig's round trip allows, so part of it fell outside the capture. "
               "Check that no other program uses the sound card and that the jig is the device "
               "chosen." +
               std::string(kRejected);
    }
    // humDb is the hum relative to the sweep at the hum's frequency; above 0 dB the hum is the
    // stronger.
    if (q.humDb > kHumRejectDb) {
        return Printf("Mains hum at %.0f Hz was stronger than the sweep there. Check the jig's "
                      "grounding, keep the leads away from mains cables, or raise the sweep "
                      "level.",
                      q.humHz) +
               std::string(kRejected);
    }
    const auto equal = [&](const BandQuality& b) {
        // Inactive bands count as equal, so only the active ones must have channels within 0.2 %
        // of each other.
        return !active(b) || std::fabs(b.channelRatio - 1) < kOpenLeadsRatio;
    };
    // Same SNR test as the next check, placed first so open leads get their own message rather
    // than the general buried-in-noise one.
    if (NoiseMeasured(q) && MedianSnr(q) < kBuriedSnrDb && CountOf(q, equal) == q.bands.size()) {
        return "Nothing seems to be connected to the test leads: both channels read the same, "
               "and no current flows that could be measured. Connect the device under test." +
               std::string(kRejected);
    }
    if (NoiseMeasured(q) && MedianSnr(q) < kBuriedSnrDb) {
        return Printf("The sweep was buried in noise (signal to noise %.0f dB). Raise the sweep "
                      "level, and check the input leads and the device under test's "
                      "connection.",
                      MedianSnr(q)) +
               std::string(kRejected);
    }
    return {};
}

std::vector<std::string> Warnings(const SweepQuality& q) {
    std::vector<std::string> warnings;
    if (!q.measured) {
        return warnings;
    }
    const auto off = [](const BandQuality& b) { return std::fabs(b.levelDb) > kDriveOffDb; };
    if (CountOf(q, off) > 0) {
        double worst = 0.0;
        for (const BandQuality& band : q.bands) {
            // worst keeps its sign and takes the level of largest magnitude: -1, +5 and -4.5 give
            // +5, printed "+5.0 dB".
            worst = std::fabs(band.levelDb) > std::fabs(worst) ? band.levelDb : worst;
        }
        warnings.push_back(Printf("The drive read %+.1f dB off the jig's calibration: check that "
                                  "the jig's output volume is at full scale.",
                                  worst));
    }
    const auto noisy = [](const BandQuality& b) { return b.snrDb < kNoisySnrDb; };
    if (CountOf(q, noisy) > 0) {
        // Starts high so the first noisy band's SNR replaces it; a NaN SNR fails the noisy test
        // and is never counted.
        double worst = 1e9;
        for (const BandQuality& band : q.bands) {
            worst = noisy(band) ? std::min(worst, band.snrDb) : worst;
        }
        warnings.push_back("Noisy from " + SpanOf(q, noisy) +
                           Printf(" (signal to noise %.0f dB): a higher sweep level gives a "
                                  "cleaner curve.",
                                  worst));
    }
    // Check only calls this for a sweep that was not rejected, so there humDb lies above -20 and
    // at most 0: humDb -12 prints "only 12 dB below".
    if (q.humDb > kHumDb) {
        warnings.push_back(Printf("Mains hum at %.0f Hz, only %.0f dB below the sweep there: check "
                                  "the jig's grounding and keep the leads away from mains cables.",
                                  q.humHz, -q.humDb));
    }
    // The negation is the headroom left: peakDbfs -0.4 prints "0.4 dB".
    if (q.peakDbfs > kNearFullScaleDbfs) {
        warnings.push_back(Printf("The inputs came within %.1f dB of clipping: a lower sweep "
                                  "level is safer.",
                                  -q.peakDbfs));
    }
    if (q.alignmentMarginMs < kTightAlignmentMs) {
        warnings.push_back(Printf("The sweep arrived %.0f ms from the edge of the capture: the "
                                  "audio device's buffering is close to its limit.",
                                  q.alignmentMarginMs));
    }
    if (q.dcOffsetPercent > kDcOffsetPercent) {
        warnings.push_back(
            Printf("The inputs carry a DC offset of %.0f %% of full scale.", q.dcOffsetPercent));
    }
    return warnings;
}

std::string NullCalibrationWarning(const std::string& calibratedOn, const std::string& date,
                                   const std::string& connectedJig) {
    // An empty calibratedOn means no null calibration was recorded.
    if (calibratedOn.empty()) {
        return "No null calibration has been made with this jig: run Calibration > 1. Null "
               "Calibration (a channel mismatch of 1 % moves Qms by more than 10 %).";
    }
    // A recorded jig connection other than the present one puts the old calibration's date into
    // the warning.
    if (calibratedOn != connectedJig) {
        return "The null calibration (" + date +
               ") was made before this jig was last connected: run Calibration > 1. Null "
               "Calibration again for exact results.";
    }
    return {};
}

} // namespace kivo::quality
