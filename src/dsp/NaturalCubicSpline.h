#pragma once

#include <cstddef>
#include <vector>

namespace kivo {

// The natural cubic spline through knots (x[i], y[i]) with x ascending: second derivatives
// from the standard tridiagonal system with zero second derivative at both ends, evaluated by
// finding the knot interval by bisection. An interval of zero width counts as 1e-10 wide.
// T is the precision of the whole computation (single precision where the instrument has
// always computed in it). Fit allocates; Evaluate does not.
template <typename T>
class NaturalCubicSpline {
public:
    void Fit(const T* x, const T* y, std::size_t count) {
        m_x.assign(x, x + count);
        m_y.assign(y, y + count);
        m_second.assign(count, T(0));
        std::vector<T> u(count, T(0));
        for (std::size_t i = 1; i + 1 < count; ++i) {
            const T sig = (m_x[i] - m_x[i - 1]) / Width(i - 1, i + 1);
            const T p = sig * m_second[i - 1] + T(2);
            m_second[i] = (sig - T(1)) / p;
            u[i] =
                (m_y[i + 1] - m_y[i]) / Width(i, i + 1) - (m_y[i] - m_y[i - 1]) / Width(i - 1, i);
            u[i] = (T(6) * u[i] / Width(i - 1, i + 1) - sig * u[i - 1]) / p;
        }
        if (count > 0) {
            m_second[count - 1] = T(0);
        }
        for (std::size_t k = count - 1; k-- > 0;) {
            m_second[k] = m_second[k] * m_second[k + 1] + u[k];
        }
    }

    // Outside the knots the end intervals are extended.
    T Evaluate(T x) const {
        std::size_t low = 0;
        std::size_t high = m_x.size() - 1;
        while (high - low > 1) {
            const std::size_t middle = (high + low) / 2;
            if (m_x[middle] > x) {
                high = middle;
            } else {
                low = middle;
            }
        }
        const T h = Width(low, high);
        const T a = (m_x[high] - x) / h;
        const T b = (x - m_x[low]) / h;
        return a * m_y[low] + b * m_y[high] +
               ((a * a * a - a) * m_second[low] + (b * b * b - b) * m_second[high]) * (h * h) /
                   T(6);
    }

private:
    T Width(std::size_t from, std::size_t to) const {
        const T width = m_x[to] - m_x[from];
        return width == T(0) ? T(1e-10) : width;
    }

    std::vector<T> m_x;
    std::vector<T> m_y;
    std::vector<T> m_second;
};

} // namespace kivo
