// Numeric support of the engine: integer power, clearing, checked real-to-int
// conversion, and vectors and matrices of doubles addressed by index ranges.
#pragma once

// x to the whole power n, by repeated multiplication (ipow(x, 0) is 1 for every x).
double ipow(double x, int n);

// Sets v[0] .. v[n-1] to 0.0; does nothing for n <= 0.
void set_zero_double(double* v, int n);

// The whole number that r holds: rounded away from zero, and the engine stops
// ("different!" line, status 1: an engine_error) if r is not within 1e-5 of it.
int rtoi(double r);

// A vector addressed v[nl] .. v[nh]; contents not initialised. Give it back
// with free_dvector(v, nl).
double* dvector(int nl, int nh);
void free_dvector(double* v, int nl);

// A matrix addressed m[nrl..nrh][ncl..nch], each row its own block. Give it back
// with free_dmatrix(m, nrl, nrh, ncl).
double** dmatrix(int nrl, int nrh, int ncl, int nch);
void free_dmatrix(double** m, int nrl, int nrh, int ncl);

// A fatal numeric error: throws an engine_error (status 1) whose three lines go
// to standard error.
[[noreturn]] void nrerror(const char* error_text);

// Owners that give a vector or matrix back when they go out of scope.
struct dvector_owner {
    double* v;
    int nl;
    dvector_owner(int lo, int hi) : v(dvector(lo, hi)), nl(lo) {}
    ~dvector_owner() { free_dvector(v, nl); }
    dvector_owner(const dvector_owner&) = delete;
    dvector_owner& operator=(const dvector_owner&) = delete;
};

struct dmatrix_owner {
    double** m;
    int nrl, nrh, ncl;
    dmatrix_owner(int rl, int rh, int cl, int ch) : m(dmatrix(rl, rh, cl, ch)), nrl(rl), nrh(rh), ncl(cl) {}
    ~dmatrix_owner() { free_dmatrix(m, nrl, nrh, ncl); }
    dmatrix_owner(const dmatrix_owner&) = delete;
    dmatrix_owner& operator=(const dmatrix_owner&) = delete;
};
