#include "InputCapture.h"

#include "app/state/AppState.h"

#include <algorithm>

namespace kivo {

InputCapture::InputCapture(AppState& state)
    : m_state(state)
    , m_captureA(kCaptureLength, 0.0)
    , m_captureB(kCaptureLength, 0.0)
    , m_scopeRing(kRingCapacity, 0.0) {}

double InputCapture::InputScale() const noexcept {
    return m_state.inputScaleEnabled ? m_state.inputScale : 1.0;
}

void InputCapture::SetTraceLength(std::size_t samples) {
    m_traceLength.store(std::clamp<std::size_t>(samples, 2, kRingCapacity),
                        std::memory_order_release);
    m_ringPosition = 0;
    m_ringWritten = 0;
}

void InputCapture::FillCaptureArrays(double value) {
    std::fill(m_captureA.begin(), m_captureA.end(), value);
    std::fill(m_captureB.begin(), m_captureB.end(), value);
}

void InputCapture::ZeroScopeRing(std::size_t from) {
    if (from < m_scopeRing.size()) {
        std::fill(m_scopeRing.begin() + static_cast<long>(from), m_scopeRing.end(), 0.0);
    }
}

void InputCapture::AppendToRing(const float* input, std::size_t samples, double scale) noexcept {
    const std::size_t length = TraceLength();
    std::size_t position = m_ringPosition.load(std::memory_order_relaxed) % length;
    bool wrapped = false;
    for (std::size_t i = 0; i < samples; ++i) {
        m_scopeRing[position] = static_cast<double>(input[i]) * scale;
        if (++position == length) {
            position = 0;
            wrapped = true;
        }
    }
    // At slow time bases the trace builds up across the screen: what the last pass left beyond
    // the new data would otherwise still be drawn.
    if (wrapped && m_state.scopeTimePerDivision > 1.0) {
        std::fill(m_scopeRing.begin() + static_cast<long>(position),
                  m_scopeRing.begin() + static_cast<long>(length), 0.0);
    }
    m_ringPosition.store(position, std::memory_order_relaxed);
    m_ringWritten.fetch_add(samples, std::memory_order_relaxed);
}

void InputCapture::ProcessAnalyzerInput(const float* input, std::size_t frames) noexcept {
    if (!m_state.inputRunning.load(std::memory_order_acquire) ||
        !m_state.generatorOn.load(std::memory_order_acquire)) {
        return;
    }
    const int channels = m_state.inputChannels;
    m_state.framesPerBuffer.store(static_cast<int>(frames), std::memory_order_relaxed);
    m_state.blockSamples.store(static_cast<int>(frames) * channels, std::memory_order_relaxed);
    m_state.newInputData.store(true, std::memory_order_release);

    const double scale = InputScale();
    AppendToRing(input, frames * static_cast<std::size_t>(channels), scale);

    if (m_state.Mode() != AnalyzerMode::Oscilloscope) {
        return;
    }
    const std::size_t count = std::min(frames, kCaptureLength);
    const int selection = m_state.scopeChannel.load(std::memory_order_relaxed);
    const double trim = m_state.nullTrimFactor.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) {
        const double left = input[static_cast<std::size_t>(channels) * i];
        const double right =
            channels >= 2 ? input[static_cast<std::size_t>(channels) * i + 1] : 0.0;
        double value = left;
        if (selection == 2) {
            value = right;
        } else if (selection == 4 && channels >= 2) {
            value = trim * left - right;
        } else if (selection == 5 && channels >= 2) {
            value = left + right;
        } else if (selection == 4 || selection == 5) {
            continue;
        }
        m_captureA[i] = value * scale;
    }
}

bool InputCapture::ProcessDuplexInput(const float* input, std::size_t frames) noexcept {
    if (!m_state.inputRunning.load(std::memory_order_acquire)) {
        return false;
    }
    const int channels = m_state.inputChannels;
    m_state.framesPerBuffer.store(static_cast<int>(frames), std::memory_order_relaxed);
    m_state.blockSamples.store(static_cast<int>(frames) * channels, std::memory_order_relaxed);
    const int blocks = m_state.blockCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (IsImpedanceFamily(m_state.Mode())) {
        m_state.sweepBlockCounter.fetch_add(1, std::memory_order_acq_rel);
    }
    // The first blocks of a stream carry the start-up of the converters, not the sweep.
    if (blocks < 4) {
        return false;
    }
    const double scale = InputScale();
    AppendToRing(input, frames * static_cast<std::size_t>(channels), scale);
    const auto position = static_cast<std::size_t>(
        std::max(m_state.capturePosition.load(std::memory_order_relaxed), 0));
    if (channels >= 2 && position < kCaptureLength) {
        // An acquisition ends long before the arrays are full; a stream left running stops
        // recording at their end instead of writing past it.
        const std::size_t count = std::min(frames, kCaptureLength - position);
        for (std::size_t i = 0; i < count; ++i) {
            m_captureA[position + i] =
                static_cast<double>(input[static_cast<std::size_t>(channels) * i]) * scale;
            m_captureB[position + i] =
                static_cast<double>(input[static_cast<std::size_t>(channels) * i + 1]) * scale;
        }
    }
    m_state.capturePosition.store(static_cast<int>(std::min(position + frames, kCaptureLength)),
                                  std::memory_order_release);
    return true;
}

} // namespace kivo
