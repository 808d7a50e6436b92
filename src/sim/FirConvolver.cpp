/*
 * Convolves blocks with a long FIR kernel by uniformly partitioned overlap-save. SetKernel splits
 * the kernel into partitionSize blocks and transforms each at twice that length. Each Process call
 * slides one input block into a two-block window, transforms the window into a ring of input
 * spectra, and multiplies every past input spectrum with its kernel partition. One inverse
 * transform of the sum then yields partitionSize output samples. SetKernel must run before
 * Process, which always reads and writes exactly partitionSize samples.
 */
#include "FirConvolver.h"

#include "dsp/RealFft.h"

#include <algorithm>

namespace kivo::sim {
namespace {

// acc += a * b for half-complex spectra of length m.
void MultiplyAdd(const std::vector<double>& a, const std::vector<double>& b,
                 std::vector<double>& acc) {
    const std::size_t m = acc.size();
    // In the half-complex layout, bin 0 (DC) and bin m/2 (Nyquist) are real. For the other bins, k
    // holds the real part and m - k the imaginary part.
    acc[0] += a[0] * b[0];
    acc[m / 2] += a[m / 2] * b[m / 2];
    for (std::size_t k = 1; k < m / 2; ++k) {
        const double re = a[k] * b[k] - a[m - k] * b[m - k];
        const double im = a[k] * b[m - k] + a[m - k] * b[k];
        acc[k] += re;
        acc[m - k] += im;
    }
}

} // namespace

FirConvolver::FirConvolver(std::size_t partitionSize, std::size_t kernelLength)
    : m_partition(partitionSize)
    , m_partitions((kernelLength + partitionSize - 1) / partitionSize)
    , m_kernelSpectra(m_partitions, std::vector<double>(2 * partitionSize, 0.0))
    , m_inputSpectra(m_partitions, std::vector<double>(2 * partitionSize, 0.0))
    , m_window(2 * partitionSize, 0.0)
    , m_accumulator(2 * partitionSize, 0.0) {}

void FirConvolver::SetKernel(const std::vector<double>& kernel) {
    const std::size_t m = 2 * m_partition;
    for (std::size_t p = 0; p < m_partitions; ++p) {
        std::vector<double>& spectrum = m_kernelSpectra[p];
        std::fill(spectrum.begin(), spectrum.end(), 0.0);
        const std::size_t begin = p * m_partition;
        for (std::size_t i = 0; i < m_partition && begin + i < kernel.size(); ++i) {
            spectrum[i] = kernel[begin + i];
        }
        RealFft(spectrum.data(), m);
        // RealFft divides by m on both spectra and the inverse does not scale back.
        for (double& v : spectrum) {
            v *= static_cast<double>(m);
        }
    }
}

void FirConvolver::Process(const double* in, double* out) {
    const std::size_t m = 2 * m_partition;
    // The older half moves to the front and the new block fills the back, so the window always
    // holds the last two blocks.
    std::copy(m_window.begin() + static_cast<long>(m_partition), m_window.end(), m_window.begin());
    std::copy(in, in + m_partition, m_window.begin() + static_cast<long>(m_partition));

    // The newest index steps backward through the ring, so (m_newest + p) is the input from p
    // blocks ago, paired with kernel partition p.
    m_newest = (m_newest + m_partitions - 1) % m_partitions;
    std::vector<double>& newest = m_inputSpectra[m_newest];
    std::copy(m_window.begin(), m_window.end(), newest.begin());
    RealFft(newest.data(), m);

    std::fill(m_accumulator.begin(), m_accumulator.end(), 0.0);
    for (std::size_t p = 0; p < m_partitions; ++p) {
        MultiplyAdd(m_inputSpectra[(m_newest + p) % m_partitions], m_kernelSpectra[p],
                    m_accumulator);
    }
    InverseRealFft(m_accumulator.data(), m);
    // Overlap-save: the first half wrapped around, the second half is the linear result.
    std::copy(m_accumulator.begin() + static_cast<long>(m_partition), m_accumulator.end(), out);
}

} // namespace kivo::sim
