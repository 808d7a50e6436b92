/*
 * Turns a record's driver parameters, model fit and measurement quality into the reports a script
 * writes: aligned text lines, or a JSON object whose keys keep the order they were added in.
 * NamedParameters and FittedParameters give the single list of names and values that both formats
 * walk, so a name added there appears in the text and the JSON alike. ParametersObject builds the
 * JSON body both ParametersJson overloads share; the symmetry overload adds one more key before
 * dumping. A non-empty failure string comes first in either format.
 */
#include "ParameterReport.h"

#include "data/CDocZ.h"
#include "measure/largesignal/SymmetryAnalysis.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace kivo::script {

// The order here is the order of the text lines and of the JSON keys, since both loop over this
// list and the JSON type keeps insertion order.
std::vector<std::pair<const char*, double>> NamedParameters(const DriverParameters& p) {
    return {{"Fs", p.Fs},
            {"Re", p.Re},
            {"Zmax", p.Zmax},
            {"Qms", p.Qms},
            {"Qes", p.Qes},
            {"Qts", p.Qts},
            {"Le1k", p.Le1k},
            {"Le10k", p.Le10k},
            {"Kr", p.Kr},
            {"Xr", p.Xr},
            {"Ki", p.Ki},
            {"Xi", p.Xi},
            {"Vas", p.Vas},
            {"Cms", p.Cms},
            {"Kms", p.Kms},
            {"Rms", p.Rms},
            {"Mms", p.Mms},
            {"Mmd", p.Mmd},
            {"BL", p.BL},
            {"n0", p.n0},
            {"SPL", p.SPL},
            {"SPL2V83", p.SPL2V83},
            {"Sd", p.Sd},
            {"pistonDiameter", p.pistonDiameter},
            {"nominalDiameter", p.nominalDiameter}};
}

// Only six values, with Re before Fs, so the fit block lists them in this order rather than in
// NamedParameters' order.
std::vector<std::pair<const char*, FittedValue>> FittedParameters(const ModelFitResult& fit) {
    return {{"Re", fit.Re},   {"Fs", fit.Fs},   {"Qms", fit.Qms},
            {"Qes", fit.Qes}, {"Qts", fit.Qts}, {"Le1k", fit.Le1k}};
}

namespace {

const char* ReSource(const CDocZ& record) {
    return record.content.reMeasured ? "measured" : "estimated";
}

} // namespace

std::string ParametersText(const CDocZ& record, std::string_view failure) {
    std::string text;
    if (!failure.empty()) {
        text += "# The last measurement failed; these values are from before it: ";
        text += failure;
        text += '\n';
    }
    // Each line is written into this buffer first; snprintf cuts a longer line short rather than
    // writing past the 96 bytes.
    char line[96];
    for (const auto& [name, value] : NamedParameters(record.Parameters())) {
        // Example: Fs = 23.456789 gives "Fs" padded to 15 columns, a space, then "23.4568" (six
        // significant digits).
        std::snprintf(line, sizeof line, "%-15s %.6g\n", name, value);
        text += line;
    }
    std::snprintf(line, sizeof line, "%-15s %s\n", "Re from", ReSource(record));
    text += line;
    const ModelFitResult& fit = record.content.fit;
    if (fit.valid) {
        // rmsRelativeResidual is a fraction, so 100 times it prints percent: 0.0123 shows as "1.23
        // %". The doubled %% writes a literal percent sign.
        std::snprintf(line, sizeof line, "model fit (%s, RMS residual %.3g %% of |Z|):\n",
                      fit.semiInductance ? "lossy voice coil" : "plain inductance",
                      100 * fit.rmsRelativeResidual);
        text += line;
        for (const auto& [name, value] : FittedParameters(fit)) {
            // Indent 2 plus a 13-column name keeps the values under those of the 15-column
            // parameter lines above.
            std::snprintf(line, sizeof line, "  %-13s %.6g +- %.2g\n", name, value.value,
                          value.uncertainty);
            text += line;
        }
    }
    return text;
}

namespace {

nlohmann::ordered_json LimitPair(const symmetry::SymmetryLimitPair& pair) {
    return nlohmann::ordered_json::array({pair.negative.excursion, pair.positive.excursion});
}

// A curve no longer than kRestPoint gives 0 instead of reading past its end.
double RestValue(const std::vector<double>& curve) {
    return curve.size() > symmetry::kRestPoint ? curve[symmetry::kRestPoint] : 0.0;
}

nlohmann::ordered_json SymmetryObject(const SymmetrySummary& summary) {
    const symmetry::SymmetryLimits& limits = summary.analysis.limits;
    nlohmann::ordered_json object;
    object["XBl82"] = LimitPair(limits.bl82);
    object["XBl71"] = LimitPair(limits.bl71);
    object["XCms90"] = LimitPair(limits.cms90);
    object["XCms71"] = LimitPair(limits.cms71);
    object["X90"] = LimitPair(limits.x90);
    object["X71"] = LimitPair(limits.x71);
    nlohmann::ordered_json excursion = nlohmann::ordered_json::array();
    nlohmann::ordered_json voltage = nlohmann::ordered_json::array();
    // One entry per sweep in the order memories holds them, so X[i] and Vvc[i] always belong to
    // the same sweep.
    for (const symmetry::SymmetrySweep& sweep : summary.series.memories) {
        excursion.push_back(sweep.excursion);
        voltage.push_back(sweep.Vvc);
    }
    object["X"] = excursion;
    object["Vvc"] = voltage;
    object["BL0"] = RestValue(summary.analysis.curves.BL);
    object["Kms0"] = RestValue(summary.analysis.curves.Kms);
    return object;
}

// A figure that was not measured (NaN) is null.
nlohmann::ordered_json Figure(double value) {
    // Infinities also become null, since isfinite rejects them as well as NaN.
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json();
}

nlohmann::ordered_json QualityObject(const SweepQuality& quality) {
    nlohmann::ordered_json bands = nlohmann::ordered_json::array();
    for (const BandQuality& band : quality.bands) {
        bands.push_back({{"centreHz", band.centreHz},
                         {"levelDb", Figure(band.levelDb)},
                         {"snrDb", Figure(band.snrDb)},
                         {"channelRatio", Figure(band.channelRatio)}});
    }
    nlohmann::ordered_json object;
    object["bands"] = bands;
    object["humDb"] = Figure(quality.humDb);
    // humHz and clippedSamples are written as they are, without the null conversion the other
    // figures get.
    object["humHz"] = quality.humHz;
    object["humDbfs"] = Figure(quality.humDbfs);
    object["noiseDbfs"] = Figure(quality.noiseDbfs);
    object["peakDbfs"] = Figure(quality.peakDbfs);
    object["clippedSamples"] = quality.clippedSamples;
    object["alignmentMarginMs"] = Figure(quality.alignmentMarginMs);
    object["delayMs"] = Figure(quality.delayMs);
    object["dcOffsetPercent"] = Figure(quality.dcOffsetPercent);
    object["warnings"] = quality.warnings;
    return object;
}

nlohmann::ordered_json ParametersObject(const CDocZ& record, std::string_view failure) {
    nlohmann::ordered_json object;
    // Set before anything else so "failed" leads the ordered object.
    if (!failure.empty()) {
        object["failed"] = std::string(failure);
    }
    for (const auto& [name, value] : NamedParameters(record.Parameters())) {
        object[name] = value;
    }
    object["ReSource"] = ReSource(record);
    const ModelFitResult& fit = record.content.fit;
    if (fit.valid) {
        nlohmann::ordered_json values;
        nlohmann::ordered_json uncertainty;
        for (const auto& [name, value] : FittedParameters(fit)) {
            values[name] = value.value;
            uncertainty[name] = value.uncertainty;
        }
        // The uncertainties sit in their own object nested inside "fit", keyed by the same names
        // as the values.
        values["uncertainty"] = uncertainty;
        values["rmsRelativeResidual"] = fit.rmsRelativeResidual;
        values["inductance"] = fit.semiInductance ? "semi-inductance" : "Le";
        values["ReHeld"] = fit.reHeld;
        object["fit"] = values;
    }
    // An unmeasured quality leaves the key out altogether rather than writing an empty object.
    if (record.content.quality.measured) {
        object["quality"] = QualityObject(record.content.quality);
    }
    return object;
}

} // namespace

std::string ParametersJson(const CDocZ& record, std::string_view failure) {
    // Two-space indent and a trailing newline, the same as the symmetry overload.
    return ParametersObject(record, failure).dump(2) + "\n";
}

std::string ParametersJson(const CDocZ& record, std::string_view failure,
                           const SymmetrySummary& symmetry) {
    nlohmann::ordered_json object = ParametersObject(record, failure);
    object["symmetry"] = SymmetryObject(symmetry);
    return object.dump(2) + "\n";
}

} // namespace kivo::script
