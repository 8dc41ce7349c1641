#include "materials/permeability_graph.h"

#include "calc/calc_stop.h"
#include "calc/equations.h"

#include <cmath>

namespace ruvozuri {

const char* const kHomaxOverflow = "Homax overflow!";

namespace {
// k * Bmax^n: the power first, then the coefficient.
double pw(double k, double Bmax, double n) {
    return std::pow(Bmax, n) * k;
}
} // namespace

void computeUvColumns(double Bmax, UvColumns& c) {
    double* U = c.U;
    if (Bmax < 0.0001) {
        U[0] = pw(2138.1, Bmax, 0.1499);
        U[1] = pw(1719, Bmax, 0.1439);
        U[2] = pw(1057.5, Bmax, 0.1159);
        U[3] = pw(619.58, Bmax, 0.0822);
        U[4] = pw(501.79, Bmax, 0.0864);
        U[5] = pw(218.6, Bmax, 0.0383);
        U[6] = pw(114.6, Bmax, 0.0071);
        U[7] = pw(51.911, Bmax, -0.0374);
    } else if (Bmax < 0.001) {
        U[0] = pw(4692.8, Bmax, 0.2361);
        U[1] = pw(2727.5, Bmax, 0.1945);
        U[2] = pw(1376.3, Bmax, 0.1446);
        U[3] = pw(908.58, Bmax, 0.1241);
        U[4] = pw(489.27, Bmax, 0.0843);
        U[5] = pw(290.77, Bmax, 0.07);
        U[6] = pw(159.53, Bmax, 0.0448);
        U[7] = pw(91.595, Bmax, 0.0261);
    } else if (Bmax < 0.01) {
        U[0] = pw(8186.9, Bmax, 0.3173);
        U[1] = pw(3760.3, Bmax, 0.2401);
        U[2] = pw(2150.4, Bmax, 0.2094);
        U[3] = pw(1237.3, Bmax, 0.1696);
        U[4] = pw(582.55, Bmax, 0.1104);
        U[5] = pw(344.34, Bmax, 0.095);
        U[6] = pw(204.21, Bmax, 0.0802);
        U[7] = pw(122.95, Bmax, 0.0681);
    } else if (Bmax < 0.1) {
        U[0] = pw(16006, Bmax, 0.4657);
        U[1] = pw(6149.2, Bmax, 0.3491);
        U[2] = pw(2853.9, Bmax, 0.2683);
        U[3] = pw(2104.7, Bmax, 0.286);
        U[4] = pw(755.08, Bmax, 0.1661);
        U[5] = pw(400.03, Bmax, 0.1251);
        U[6] = pw(210.94, Bmax, 0.0826);
        U[7] = pw(111.25, Bmax, 0.0399);
    } else if (Bmax <= 1) {
        U[0] = -5367.3 * Bmax + 6915.3;
        U[1] = -1683.7 * Bmax + 3282.7;
        U[2] = (-2358.2 * (Bmax * Bmax) + 2534 * Bmax) + 1321.1;
        U[3] = pw(1483.3, Bmax, 0.1168);
        U[4] = pw(913.3, Bmax, 0.2488);
        U[5] = pw(448.54, Bmax, 0.1744);
        U[6] = pw(220.51, Bmax, 0.1002);
        U[7] = 11.429 * Bmax + 101.86;
    } else {
        throw CalcStop(kBmaxOverflow);
    }
    U[8] = 60;
    U[9] = 35;
    c.Bmax = Bmax;
}

double interpolateUv(const UvColumns& c, double Homax) {
    // Lower column field strength a and divisor d of each interval. The interval from 160 to
    // 400 divides by 160, not by its width.
    static const double a[9] = {0, 40, 80, 160, 400, 800, 1600, 3200, 6400};
    static const double d[9] = {40, 40, 80, 160, 400, 800, 1600, 3200, 6400};
    // The last interval whose lower column lies below Homax decides (Homax <= 40 takes the
    // first); the row formula is Ua - ((Homax - a) / d) * (Ua - Ub).
    int i = 0;
    for (int k = 8; k > 0; --k) {
        if (Homax > a[k]) {
            i = k;
            break;
        }
    }
    return c.U[i] - ((Homax - a[i]) / d[i]) * (c.U[i] - c.U[i + 1]);
}

void Bmax_Ho_uv_graph(DesignState& s, UvColumns* cache) {
    UvColumns local;
    UvColumns& columns = cache ? *cache : local;
    if (columns.Bmax != s.Bmax)
        computeUvColumns(s.Bmax, columns);
    s.uv = interpolateUv(columns, s.Homax);
    if (s.Homax >= 12800)
        throw CalcStop(kHomaxOverflow);
}

} // namespace ruvozuri
