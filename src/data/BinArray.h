#pragma once

#include <cstddef>
#include <memory>

namespace kivo {

// A fixed-length array of doubles that holds memory only while it holds data: until the first
// write access, and again after Release, every element reads as one fill value and no memory
// is used. Records of the document are made of these, so an empty memory costs nothing.
//
// Reading through the const accessors never allocates; data() and the mutable operator[]
// allocate (filled with the fill value) on first use. UI thread only.
class BinArray {
public:
    explicit BinArray(std::size_t size, double fill = 0.0)
        : m_size(size)
        , m_fill(fill) {}

    double* data() {
        if (!m_data) {
            Allocate();
        }
        return m_data.get();
    }
    // Unallocated, the shared read-only page of the fill value.
    const double* data() const { return m_data ? m_data.get() : FillPage(m_fill, m_size); }
    std::size_t size() const { return m_size; }
    double& operator[](std::size_t i) { return data()[i]; }
    double operator[](std::size_t i) const { return m_data ? m_data[i] : m_fill; }

    bool Allocated() const { return m_data != nullptr; }
    double Fill() const { return m_fill; }
    // Gives the memory back: every element reads as fill from now on.
    void Release(double fill) {
        m_data.reset();
        m_fill = fill;
    }

private:
    void Allocate();
    // A shared array of at least size elements of value, for reads of unallocated arrays.
    static const double* FillPage(double value, std::size_t size);

    std::unique_ptr<double[]> m_data;
    std::size_t m_size;
    double m_fill;
};

} // namespace kivo
