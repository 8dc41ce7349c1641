#include "materials/operating_point.h"

#include <cmath>

namespace ruvozuri {

double BhLaw::operator()(double H) const {
    return power ? a * std::pow(H, b) : a * H + b;
}

// Four linear laws.
const CoreMaterial kMaterial96Fe4Si = {
    {
        {false, 0.0038, 0.0115}, // L1 = 0.0038 * H + 0.0115
        {false, 0.0012, 0.4311}, // L2 = 0.0012 * H + 0.4311
        {false, 0.0005, 0.7546}, // L3 = 0.0005 * H + 0.7546
        {false, 0.00007, 1.149}, // L4 = 0.00007 * H + 1.149
    },
    {160, 460, 916},
    5e-9,
};

// Two linear laws, then two power laws.
const CoreMaterial kCastSteel = {
    {
        {false, 0.004, -0.0333}, // L1 = 0.004 * H - 0.0333
        {false, 0.0017, 0.4825}, // L2 = 0.0017 * H + 0.4825
        {true, 0.2736, 0.2398},  // L3 = 0.2736 * H^0.2398
        {true, 0.7222, 0.0975},  // L4 = 0.7222 * H^0.0975
    },
    {224.3, 389, 917},
    5e-7,
};

// One linear law, then three power laws.
const CoreMaterial kGrainOriented = {
    {
        {false, 0.0455, 0},     // L1 = 0.0455 * H
        {true, 0.8248, 0.1404}, // L2 = 0.8248 * H^0.1404
        {true, 1.2619, 0.0499}, // L3 = 1.2619 * H^0.0499
        {true, 1.3048, 0.0448}, // L4 = 1.3048 * H^0.0448
    },
    {29.1, 110, 705},
    5e-7,
};

double searchLawRoot(const BhLaw& law, double Bo, double Ho, double stopWidth) {
    // Residual between the load line and the law, in this order: H / Ho, times Bo, from Bo,
    // then the law subtracted.
    const auto residual = [&](double H) { return (Bo - Bo * (H / Ho)) - law(H); };
    double low = 0.0001;
    double high = 100000;
    // The residual at the high bound only changes when the high bound moves, and then it is
    // the residual just computed at the midpoint: one residual per step.
    double rHigh = residual(high);
    double mid = low;
    while (high - low > stopWidth) {
        mid = (low + high) / 2;
        const double rMid = residual(mid);
        const double product = rMid * rHigh;
        if (product < 0) {
            low = mid;
        } else if (product > 0) {
            high = mid;
            rHigh = rMid;
        } else {
            break; // exactly on the root, or no number at all: the midpoint is the answer
        }
    }
    return mid;
}

void operatingPoint(DesignState& s, const CoreMaterial& m) {
    double H[4], Bk[4];
    for (int k = 0; k < 4; ++k) {
        H[k] = searchLawRoot(m.laws[k], s.Bo, s.Ho, m.stopWidth);
        Bk[k] = m.laws[k](H[k]);
    }
    // Four tests in this order; a later one that holds overrides an earlier one. Tests 3 and
    // 4 look at the root of the preceding law.
    if (H[0] <= m.thresholds[0]) {
        s.B = Bk[0];
        s.Homax = H[0];
    }
    if (H[0] > m.thresholds[0]) {
        s.B = Bk[1];
        s.Homax = H[1];
    }
    if (H[1] > m.thresholds[1]) {
        s.B = Bk[2];
        s.Homax = H[2];
    }
    if (H[2] > m.thresholds[2]) {
        s.B = Bk[3];
        s.Homax = H[3];
    }
}

void B_fH_96Fe_4Si(DesignState& s) {
    operatingPoint(s, kMaterial96Fe4Si);
}
void Dynamo(DesignState& s) {
    operatingPoint(s, kCastSteel);
}
void Kidesuunnattu(DesignState& s) {
    operatingPoint(s, kGrainOriented);
}

const CoreMaterial* materialForIndex(int listIndex) {
    switch (listIndex) {
    case 0:
        return &kMaterial96Fe4Si;
    case 1:
        return &kCastSteel;
    case 2:
        return &kGrainOriented;
    default:
        return nullptr;
    }
}

void runSelectedMaterial(DesignState& s, int listIndex) {
    if (const CoreMaterial* m = materialForIndex(listIndex))
        operatingPoint(s, *m);
}

} // namespace ruvozuri
