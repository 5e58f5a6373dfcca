#include "importer/orbit_arc.h"

#include <cmath>

namespace importer {

hermite_arc::hermite_arc(const vec3& p0, const vec3& v0, const vec3& p1, const vec3& v1, double span)
    : p0_(p0), v0_(v0), p1_(p1), v1_(v1), span_(span) {}

arc_state hermite_arc::at(double t) const {
    const double h = span_;
    const double s = t / h;
    const double s2 = s * s;
    const double s3 = s2 * s;
    // Basis functions of the cubic Hermite interpolant and their first two derivatives in s.
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    const double d00 = 6 * s2 - 6 * s, d10 = 3 * s2 - 4 * s + 1, d01 = -6 * s2 + 6 * s, d11 = 3 * s2 - 2 * s;
    const double e00 = 12 * s - 6, e10 = 6 * s - 4, e01 = -12 * s + 6, e11 = 6 * s - 2;
    arc_state r;
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        r.pos[k] = h00 * p0_[k] + h10 * h * v0_[k] + h01 * p1_[k] + h11 * h * v1_[k];
        r.vel[k] = (d00 * p0_[k] + d10 * h * v0_[k] + d01 * p1_[k] + d11 * h * v1_[k]) / h;
        r.acc[k] = (e00 * p0_[k] + e10 * h * v0_[k] + e01 * p1_[k] + e11 * h * v1_[k]) / (h * h);
    }
    return r;
}

std::optional<double> hermite_arc::zero_doppler_time(const vec3& target, double margin) const {
    auto f = [&](double t) {
        const arc_state st = at(t);
        return dot(st.pos - target, st.vel);
    };
    double lo = -margin, hi = span_ + margin;
    double flo = f(lo), fhi = f(hi);
    if (!std::isfinite(flo) || !std::isfinite(fhi)) return std::nullopt;
    if (flo == 0.0) return lo;
    if (fhi == 0.0) return hi;
    if ((flo < 0) == (fhi < 0)) return std::nullopt;
    // Newton's method on f, kept inside the bracket [lo, hi]: a step that would leave it
    // is replaced by a bisection.
    double t = lo + (hi - lo) * flo / (flo - fhi);
    for (int iter = 0; iter < 100; ++iter) {
        const arc_state st = at(t);
        const vec3 d = st.pos - target;
        const double ft = dot(d, st.vel);
        if (ft == 0.0) return t;
        if ((ft < 0) == (flo < 0)) {
            lo = t;
            flo = ft;
        } else {
            hi = t;
        }
        const double dft = dot(st.vel, st.vel) + dot(d, st.acc);
        double next = t - ft / dft;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - t) < 1e-10 || hi - lo < 1e-10) return next;
        t = next;
    }
    return t;
}

}  // namespace importer
