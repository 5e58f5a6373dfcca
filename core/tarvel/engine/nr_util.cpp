#include "tarvel/engine/nr_util.h"

#include <climits>
#include <cmath>
#include <new>
#include <string>

#include "tarvel/engine/messages.h"
#include "tarvel/engine/error.h"

namespace msg = tarvel::engine::msg;

double ipow(double x, int n) {
    const bool negative = n < 0;
    // Magnitude as unsigned so that INT_MIN has one too.
    unsigned count = negative ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    double product = 1.0;
    for (; count > 0; --count) product *= x;
    return negative ? 1.0 / product : product;
}

void set_zero_double(double* v, int n) {
    for (int i = 0; i < n; ++i) v[i] = 0.0;
}

int rtoi(double r) {
    const double rounded = r < 0 ? std::floor(r) : std::ceil(r);
    // A value outside the range of int (or not a number) holds no int: stop,
    // showing the nearest int, rather than convert it with undefined result.
    int ir;
    if (std::isnan(rounded)) {
        ir = 0;
    } else if (rounded >= static_cast<double>(INT_MAX)) {
        ir = INT_MAX;
    } else if (rounded <= static_cast<double>(INT_MIN)) {
        ir = INT_MIN;
    } else {
        ir = static_cast<int>(rounded);
    }
    const double diff = std::fabs(static_cast<double>(ir) - r);
    if (!(diff <= 1e-5)) engine_fail(msg::rtoi_different, r, ir);
    return ir;
}

namespace {

// Blocks addressed from a lower bound lo: for lo <= 0 the block holds exactly
// hi - lo + 1 elements and the handle points |lo| elements into it; for lo > 0 the
// block holds hi + 1 elements and the handle is its start, so that every index
// lo..hi addresses an element inside the block without pointer arithmetic
// outside it.
template <class T>
T* new_block(int lo, int hi) {
    if (hi < lo) return nullptr;
    const long long count = lo <= 0 ? static_cast<long long>(hi) - lo + 1 : static_cast<long long>(hi) + 1;
    T* block = new (std::nothrow) T[static_cast<std::size_t>(count)];
    if (block == nullptr) return nullptr;
    return lo <= 0 ? block - lo : block;
}

template <class T>
void delete_block(T* handle, int lo) {
    if (handle == nullptr) return;
    delete[] (lo <= 0 ? handle + lo : handle);
}

}  // namespace

double* dvector(int nl, int nh) {
    double* v = new_block<double>(nl, nh);
    if (v == nullptr) nrerror(msg::alloc_dvector);
    return v;
}

void free_dvector(double* v, int nl) { delete_block(v, nl); }

double** dmatrix(int nrl, int nrh, int ncl, int nch) {
    double** m = new_block<double*>(nrl, nrh);
    if (m == nullptr) nrerror(msg::alloc_dmatrix_rows);
    for (int i = nrl; i <= nrh; ++i) {
        m[i] = new_block<double>(ncl, nch);
        if (m[i] == nullptr) nrerror(msg::alloc_dmatrix_row);
    }
    return m;
}

void free_dmatrix(double** m, int nrl, int nrh, int ncl) {
    if (m == nullptr) return;
    for (int i = nrh; i >= nrl; --i) delete_block(m[i], ncl);
    delete_block(m, nrl);
}

void nrerror(const char* error_text) {
    std::string text = msg::nr_header;
    text += error_text;
    text += '\n';
    text += msg::nr_footer;
    throw engine_error(std::move(text), 1, engine_error::stream::standard_error);
}
