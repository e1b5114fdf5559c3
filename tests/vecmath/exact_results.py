#!/usr/bin/env python3
"""Writes ExactResults.inc: the vector library's results for a table of inputs, computed here,
outside the library's process, with exact arithmetic.

Every operation of the library's formulas is carried out exactly on fractions and rounded once
to the nearest double, ties to even, as IEEE 754 arithmetic does: with gradual underflow
(subnormal numbers), overflow to infinity, signed zeros, infinities and NaN. Inputs and results
are written as the hex bits of doubles; a NaN result stands for any NaN.

Each case is also computed three other ways, to show what it guards; the table marks it when
the result differs:
  fma  every product followed by a sum or difference fused into one rounding (what a compiler
       emits for -ffp-contract=fast on a processor with fused multiply-add); where either product
       of a sum of two could be the fused one, the case is marked when both choices change it
  ftz  subnormal inputs read as zero and subnormal results flushed to zero (what the start-up
       code of -ffast-math turns on for a whole program)
  x87  every intermediate rounded to the x87 unit's 64-bit significand and wider exponent, and
       only the results to double (-m32 -mfpmath=387: excess precision)
The script fails unless every operation has cases of all three kinds.

Run it from anywhere: python3 tests/vecmath/exact_results.py
"""

import math
import os
import random
import struct
from fractions import Fraction

NAN = float("nan")
INF = float("inf")

# --- Floating-point arithmetic on exact values ----------------------------------------------
# A value is a Fraction (finite, not zero) or a float (a signed zero, an infinity or NaN).


class Format:
    def __init__(self, bits, emin, emax):
        self.bits, self.emin, self.emax = bits, emin, emax


DOUBLE = Format(53, -1022, 1023)
EXTENDED = Format(64, -16382, 16383)


def floor_log2(a):
    """The e with 2^e <= a < 2^(e + 1), for a positive Fraction."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if a < Fraction(2) ** e:
        e -= 1
    return e


def is_zero(x):
    return isinstance(x, float) and x == 0.0


def negative(x):
    return x < 0 if isinstance(x, Fraction) else math.copysign(1.0, x) < 0


def signed(zero_or_inf, neg):
    return -zero_or_inf if neg else zero_or_inf


class Arithmetic:
    """Rounds to fmt after every operation; fused: products followed by a sum are rounded once
    (with swapped: where a sum of two products could fuse either, the other one); flush: subnormal
    inputs and results become zero."""

    def __init__(self, fmt=DOUBLE, fused=False, swapped=False, flush=False):
        self.fmt, self.fused, self.swapped, self.flush = fmt, fused, swapped, flush

    def round(self, x):
        """x, an exact non-zero Fraction, rounded to the format."""
        f = self.fmt
        neg = x < 0
        a = -x if neg else x
        e = floor_log2(a)
        if self.flush and e < f.emin:
            return signed(0.0, neg)
        q = max(e, f.emin) - (f.bits - 1)
        n = round(a / Fraction(2) ** q)  # ties to even
        if n == 0:
            return signed(0.0, neg)
        r = n * Fraction(2) ** q
        if r >= Fraction(2) ** (f.emax + 1):
            return signed(INF, neg)
        return -r if neg else r

    def input(self, d):
        """A double as a value; subnormal inputs read as zero when flushing."""
        if d == 0.0 or math.isinf(d) or math.isnan(d):
            return d
        if self.flush and abs(d) < 2.0 ** -1022:
            return math.copysign(0.0, d)
        return Fraction(d)

    def add(self, x, y):
        if isinstance(x, Fraction) and isinstance(y, Fraction):
            s = x + y
            return self.round(s) if s != 0 else 0.0
        if (isinstance(x, float) and math.isnan(x)) or (isinstance(y, float) and math.isnan(y)):
            return NAN
        xi = isinstance(x, float) and math.isinf(x)
        yi = isinstance(y, float) and math.isinf(y)
        if xi and yi:
            return x if x == y else NAN
        if xi:
            return x
        if yi:
            return y
        if is_zero(x) and is_zero(y):
            return -0.0 if negative(x) and negative(y) else 0.0
        return y if is_zero(x) else x

    def neg(self, x):
        return -x

    def sub(self, x, y):
        return self.add(x, self.neg(y))

    def mul_exact(self, x, y):
        """The exact product: a Fraction, or a float for the special cases."""
        if (isinstance(x, float) and math.isnan(x)) or (isinstance(y, float) and math.isnan(y)):
            return NAN
        neg = negative(x) != negative(y)
        if (isinstance(x, float) and math.isinf(x)) or (isinstance(y, float) and math.isinf(y)):
            return NAN if is_zero(x) or is_zero(y) else signed(INF, neg)
        if is_zero(x) or is_zero(y):
            return signed(0.0, neg)
        return x * y

    def mul(self, x, y):
        p = self.mul_exact(x, y)
        return self.round(p) if isinstance(p, Fraction) else p

    def div(self, x, y):
        if (isinstance(x, float) and math.isnan(x)) or (isinstance(y, float) and math.isnan(y)):
            return NAN
        neg = negative(x) != negative(y)
        xi = isinstance(x, float) and math.isinf(x)
        yi = isinstance(y, float) and math.isinf(y)
        if xi and yi:
            return NAN
        if xi:
            return signed(INF, neg)
        if yi:
            return signed(0.0, neg)
        if is_zero(y):
            return NAN if is_zero(x) else signed(INF, neg)
        if is_zero(x):
            return signed(0.0, neg)
        return self.round(x / y)

    def sqrt(self, x):
        if isinstance(x, float):
            if math.isnan(x) or (math.isinf(x) and x < 0):
                return NAN
            return x  # +-0, +inf
        if x < 0:
            return NAN
        # sqrt(x) 2^t lies in [r, r + 1); with r far longer than the format's significand no
        # rounding boundary falls inside (r, r + 1), so r + 1/2 rounds as the exact root does.
        t = self.fmt.bits + 16 - floor_log2(x) // 2
        scaled = x * Fraction(4) ** t
        r = math.isqrt(scaled.numerator // scaled.denominator)
        root = Fraction(r) if Fraction(r * r) == scaled else Fraction(2 * r + 1, 2)
        return self.round(root / Fraction(2) ** t)

    def muladd(self, a, b, c, subtract_product=False):
        """c + a b (c - a b when subtract_product), fused or not."""
        p = self.mul_exact(a, b)
        if subtract_product:
            p = -p
        if not self.fused or not isinstance(p, Fraction):
            return self.add(c, self.round(p) if isinstance(p, Fraction) else p)
        if isinstance(c, Fraction):
            s = p + c
            return self.round(s) if s != 0 else 0.0
        if is_zero(c):
            return self.round(p)
        return self.add(c, p)  # an infinity or NaN decides

    def to_double(self, x):
        """A result written to memory as a double."""
        if isinstance(x, float):
            return x
        return Arithmetic(DOUBLE, flush=self.flush).round(x)


# --- The library's formulas ------------------------------------------------------------------
# Each takes the arithmetic and the inputs (values) and returns the results (values).

def sum_of_products(ar, a, b, from_zero=False):
    """((a0 b0 + a1 b1) + a2 b2) + ..., or summed from +0 (the variable-size vectors)."""
    if from_zero:
        s = 0.0
        for x, y in zip(a, b):
            s = ar.muladd(x, y, s)
        return s
    s = ar.muladd(a[0], b[0], ar.mul(a[1], b[1])) if ar.swapped else \
        ar.muladd(a[1], b[1], ar.mul(a[0], b[0]))
    for x, y in list(zip(a, b))[2:]:
        s = ar.muladd(x, y, s)
    return s


def difference_of_products(ar, a, b, c, d):
    """a b - c d."""
    if ar.swapped:
        return ar.muladd(c, d, ar.mul(a, b), subtract_product=True)
    return ar.muladd(a, b, ar.neg(ar.mul(c, d)))


def cross4(ar, a, b, c):
    m01 = difference_of_products(ar, b[0], c[1], b[1], c[0])
    m02 = difference_of_products(ar, b[0], c[2], b[2], c[0])
    m03 = difference_of_products(ar, b[0], c[3], b[3], c[0])
    m12 = difference_of_products(ar, b[1], c[2], b[2], c[1])
    m13 = difference_of_products(ar, b[1], c[3], b[3], c[1])
    m23 = difference_of_products(ar, b[2], c[3], b[3], c[2])
    return [ar.muladd(a[3], m12, difference_of_products(ar, a[1], m23, a[2], m13)),
            ar.neg(ar.muladd(a[3], m02, difference_of_products(ar, a[0], m23, a[2], m03))),
            ar.muladd(a[3], m01, difference_of_products(ar, a[0], m13, a[1], m03)),
            ar.neg(ar.muladd(a[2], m01, difference_of_products(ar, a[0], m12, a[1], m02)))]


def rows(x, n):
    return [x[i * n:(i + 1) * n] for i in range(n)]


def column(m, j):
    return [r[j] for r in m]


def adj4(ar, m):
    r = rows(m, 4)
    return [cross4(ar, r[1], r[2], r[3]),
            [ar.neg(x) for x in cross4(ar, r[0], r[2], r[3])],
            cross4(ar, r[0], r[1], r[3]),
            [ar.neg(x) for x in cross4(ar, r[0], r[1], r[2])]]


def adj3(ar, m):
    r = rows(m, 3)
    def cross3(p, q):
        return [difference_of_products(ar, p[1], q[2], p[2], q[1]),
                difference_of_products(ar, p[2], q[0], p[0], q[2]),
                difference_of_products(ar, p[0], q[1], p[1], q[0])]
    return [cross3(r[1], r[2]), cross3(r[2], r[0]), cross3(r[0], r[1])]


def inverse(ar, m, a, n):
    d = sum_of_products(ar, rows(m, n)[0], a[0])
    return [ar.div(a[j][i], d) for i in range(n) for j in range(n)]


def product(ar, a, b, n, from_zero=False):
    ra, rb = rows(a, n), rows(b, n)
    return [sum_of_products(ar, ra[i], column(rb, j), from_zero) for i in range(n) for j in range(n)]


def scaled_plus(ar, x, n):
    a, s, b = x[:n], x[n], x[n + 1:]
    return [ar.muladd(a[i], s, b[i]) for i in range(n)]


def mat2_inverse(ar, m):
    d = ar.muladd(m[0], m[3], ar.mul(m[1], ar.neg(m[2])))
    return [ar.div(m[3], d), ar.div(ar.neg(m[1]), d), ar.div(ar.neg(m[2]), d), ar.div(m[0], d)]


def norm3(ar, v):
    length = ar.sqrt(sum_of_products(ar, v, v))
    return [ar.div(x, length) for x in v]


# operation: (number of inputs, formula)
OPERATIONS = {
    "dot(Vec2)": (4, lambda ar, x: [sum_of_products(ar, x[0:2], x[2:4])]),
    "len(Vec2)": (2, lambda ar, x: [ar.sqrt(sum_of_products(ar, x, x))]),
    "dot(Vec3)": (6, lambda ar, x: [sum_of_products(ar, x[0:3], x[3:6])]),
    "len(Vec3)": (3, lambda ar, x: [ar.sqrt(sum_of_products(ar, x, x))]),
    "norm(Vec3)": (3, norm3),
    "Vec3*s+Vec3": (7, lambda ar, x: scaled_plus(ar, x, 3)),
    "Vec3-Vec3*s": (7, lambda ar, x: [ar.muladd(x[3 + i], x[6], x[i], subtract_product=True)
                                      for i in range(3)]),
    "Vec4*s+Vec4": (9, lambda ar, x: scaled_plus(ar, x, 4)),
    "cross(Vec4,Vec4,Vec4)": (12, lambda ar, x: cross4(ar, x[0:4], x[4:8], x[8:12])),
    "Mat4*Vec4": (20, lambda ar, x: [sum_of_products(ar, r, x[16:20]) for r in rows(x[:16], 4)]),
    "Vec4*Mat4": (20, lambda ar, x: [sum_of_products(ar, x[0:4], column(rows(x[4:], 4), j))
                                     for j in range(4)]),
    "Mat4*Mat4": (32, lambda ar, x: product(ar, x[:16], x[16:], 4)),
    "det(Mat4)": (16, lambda ar, x: [sum_of_products(ar, x[0:4], adj4(ar, x)[0])]),
    "inv(Mat4)": (16, lambda ar, x: inverse(ar, x, adj4(ar, x), 4)),
    "Mat3*Mat3": (18, lambda ar, x: product(ar, x[:9], x[9:], 3)),
    "det(Mat3)": (9, lambda ar, x: [sum_of_products(ar, x[0:3], adj3(ar, x)[0])]),
    "inv(Mat3)": (9, lambda ar, x: inverse(ar, x, adj3(ar, x), 3)),
    "det(Mat2)": (4, lambda ar, x: [difference_of_products(ar, x[0], x[3], x[2], x[1])]),
    "inv(Mat2)": (4, mat2_inverse),
    "dot(Vec)": (6, lambda ar, x: [sum_of_products(ar, x[0:3], x[3:6], from_zero=True)]),
    "Mat*Vec": (12, lambda ar, x: [sum_of_products(ar, r, x[9:12], from_zero=True)
                                   for r in rows(x[:9], 3)]),
    "Vec*Mat": (12, lambda ar, x: [sum_of_products(ar, x[0:3], column(rows(x[3:], 3), j), True)
                                   for j in range(3)]),
    "Mat*Mat": (18, lambda ar, x: product(ar, x[:9], x[9:], 3, from_zero=True)),
}

# --- Inputs ----------------------------------------------------------------------------------

SPECIALS = [INF, -INF, NAN, 0.0, -0.0, 1.0, -1.0, 0.5, 1e10, -1e10, 1e300, -1e300,
            1.7976931348623157e308, 5e-324, -2.2e-310, 3e-310, 1e-160, -1e-160, 1e-300,
            1.0 + 2.0 ** -30, -(1.0 + 2.0 ** -30), 1.0 - 2.0 ** -27]


def candidates(rng, count):
    """Input draws of three kinds in turn: random values of several magnitudes, small integers
    with zeros of both signs, and random values mixed with special ones."""
    for i in range(count):
        kind = i % 3
        if kind == 0:
            yield lambda: rng.uniform(-1.0, 1.0) * 10.0 ** rng.randrange(4)
        elif kind == 1:
            yield lambda: rng.choice([-2.0, -1.0, -0.0, 0.0, 1.0, 2.0])
        else:
            yield lambda: (rng.choice(SPECIALS) if rng.random() < 0.4
                           else rng.uniform(-1.0, 1.0) * rng.choice([1.0, 8.0, 1e-150, 1e150]))


def bits(d):
    return struct.unpack("<Q", struct.pack("<d", d))[0]


def evaluate(formula, inputs, ar):
    """The results as doubles, computed with ar."""
    return [float(ar.to_double(r)) for r in formula(ar, [ar.input(d) for d in inputs])]


def same(a, b):
    return (math.isnan(a) and math.isnan(b)) or bits(a) == bits(b)


def main():
    exact = Arithmetic()
    variants = {"fma": [Arithmetic(fused=True), Arithmetic(fused=True, swapped=True)],
                "ftz": [Arithmetic(flush=True)], "x87": [Arithmetic(EXTENDED)]}
    per_kind = 3  # cases kept for each mark, and for each kind of draw
    rng = random.Random(20261215)
    lines = []
    for name, (arity, formula) in OPERATIONS.items():
        kept = {mark: 0 for mark in variants}
        plain = [0, 0, 0]
        for i, draw in enumerate(candidates(rng, 6000)):
            inputs = [draw() for _ in range(arity)]
            results = evaluate(formula, inputs, exact)
            marks = [m for m, ways in variants.items()
                     if all(not all(same(a, b) for a, b in zip(results, evaluate(formula, inputs, ar)))
                            for ar in ways)]
            wanted = any(kept[m] < per_kind for m in marks) or plain[i % 3] < per_kind
            if not wanted:
                continue
            for m in marks:
                kept[m] += 1
            plain[i % 3] += 1
            lines.append('{"%s", {%s}, {%s}, "%s"},' % (
                name, ", ".join("0x%016x" % bits(d) for d in inputs),
                ", ".join("0x%016x" % bits(d) for d in results), " ".join(marks)))
            if all(k >= per_kind for k in kept.values()) and min(plain) >= per_kind:
                break
        missing = [m for m, k in kept.items() if k == 0]
        if missing:
            raise SystemExit("%s: no case that %s changes" % (name, " or ".join(missing)))

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ExactResults.inc")
    with open(out, "w") as f:
        f.write("// Written by exact_results.py: the vector library's results computed with exact\n"
                "// arithmetic. Do not edit; run the script again.\n"
                "// operation, inputs, results (hex bits of doubles; a NaN result stands for any\n"
                "// NaN), and what changes the case: fma (fused multiply-add), ftz (flush-to-zero),\n"
                "// x87 (excess precision).\n")
        f.write("\n".join(lines) + "\n")
    print("%s: %d cases" % (out, len(lines)))


if __name__ == "__main__":
    main()
