#pragma once

#include <cstddef>
#include <vector>

namespace kivo::sim {

// Streaming convolution with a long FIR kernel by uniformly partitioned overlap-save: the
// kernel is cut into partitions of P taps, each held as a spectrum of 2P points, and every
// P input samples cost one forward and one inverse transform plus one complex multiply-add
// per partition. The output of a partition is ready as soon as its last input sample is.
class FirConvolver {
public:
    FirConvolver(std::size_t partitionSize, std::size_t kernelLength);

    std::size_t PartitionSize() const { return m_partition; }
    std::size_t KernelLength() const { return m_partitions * m_partition; }

    // Replaces the kernel (at most KernelLength() taps); the input history is kept, so the
    // output changes smoothly to the new system.
    void SetKernel(const std::vector<double>& kernel);

    // Convolves one partition: in and out hold PartitionSize() samples.
    void Process(const double* in, double* out);

private:
    std::size_t m_partition;
    std::size_t m_partitions;
    std::vector<std::vector<double>> m_kernelSpectra; // per partition, half-complex, scaled
    std::vector<std::vector<double>> m_inputSpectra;  // ring of the latest input spectra
    std::size_t m_newest = 0;
    std::vector<double> m_window; // the last 2P input samples
    std::vector<double> m_accumulator;
};

} // namespace kivo::sim
