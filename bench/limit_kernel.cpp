#include "limit_kernel.h"

#include <cmath>

namespace ruvozuri::limit {

namespace {

struct Linear {
    double a, b;
    double operator()(double H) const { return a * H + b; }
};
struct Power {
    double k, n;
    double operator()(double H) const { return k * std::pow(H, n); }
};

// One residual per step: the one at the high bound is the last midpoint's that moved it.
template <class Law>
inline double search(const Law& law, double lawAtTop, double Bo, double Ho, double stopWidth) {
    double low = 0.0001;
    double high = 100000;
    double rHigh = (Bo - Bo * (high / Ho)) - lawAtTop;
    double mid = low;
    while (high - low > stopWidth) {
        mid = (low + high) / 2;
        const double r = (Bo - Bo * (mid / Ho)) - law(mid);
        if (r * rHigh < 0) {
            low = mid;
        } else {
            high = mid;
            rHigh = r;
        }
    }
    return mid;
}

template <class L1, class L2, class L3, class L4>
double run(const std::vector<LoadLine>& lines, L1 l1, L2 l2, L3 l3, L4 l4, double stopWidth) {
    const double t1 = l1(100000), t2 = l2(100000), t3 = l3(100000), t4 = l4(100000);
    double sum = 0;
    for (const LoadLine& x : lines) {
        sum += search(l1, t1, x.Bo, x.Ho, stopWidth);
        sum += search(l2, t2, x.Bo, x.Ho, stopWidth);
        sum += search(l3, t3, x.Bo, x.Ho, stopWidth);
        sum += search(l4, t4, x.Bo, x.Ho, stopWidth);
    }
    return sum;
}

} // namespace

double searchAll(int listIndex, const std::vector<LoadLine>& lines) {
    switch (listIndex) {
    case 0:
        return run(lines, Linear{0.0038, 0.0115}, Linear{0.0012, 0.4311}, Linear{0.0005, 0.7546},
                   Linear{0.00007, 1.149}, 5e-9);
    case 1:
        return run(lines, Linear{0.004, -0.0333}, Linear{0.0017, 0.4825}, Power{0.2736, 0.2398},
                   Power{0.7222, 0.0975}, 5e-7);
    default:
        return run(lines, Linear{0.0455, 0}, Power{0.8248, 0.1404}, Power{1.2619, 0.0499},
                   Power{1.3048, 0.0448}, 5e-7);
    }
}

} // namespace ruvozuri::limit
