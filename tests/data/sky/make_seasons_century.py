#!/usr/bin/env python3
"""Writes, on dynamical time (TT), from Swiss Ephemeris (swe.py) with its JPL
DE431 files and its default models (Vondrák 2011 precession, IAU 2000B
nutation, IAU 2006 frame bias):

- seasons_1900_2100.txt: every equinox and solstice of 1900-2100,
  swe_solcross (the Sun's apparent geocentric longitude, true equinox of
  date, crossing 0°, 90°, 180°, 270°);
- moon_phases_1900_2100.txt: every principal phase of 1900, 1937, 1968,
  2063 and 2100, the zeros of the Moon's apparent longitude less the Sun's
  (swe_calc) less 0°, 90°, 180°, 270°, bisected to 1e-8 day;
- moon_apsides_1900_2100.txt: every perigee and apogee of the same years,
  the extremes of the geometric distance between the centres (SEFLG_TRUEPOS),
  by golden section to 1e-7 day, with the distance (1 au = 149597870.700 km).

    /usr/bin/python3 make_seasons_century.py   (in this directory; writes the three files)
"""
import ctypes
import math

import swe

SEASONS = ((0.0, "marchEquinox", 3), (90.0, "juneSolstice", 6), (180.0, "septemberEquinox", 9),
           (270.0, "decemberSolstice", 12))

swe.lib.swe_solcross.restype = ctypes.c_double
swe.lib.swe_solcross.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_int, ctypes.c_char_p]


MOON_YEARS = (1900, 1937, 1968, 2063, 2100)
AU_KM = 149597870.700
PHASES = ("new", "firstQuarter", "full", "lastQuarter")


def longitude(jd_tt, body):
    return swe.calc(jd_tt, body, swe.SEFLG_SWIEPH)[0]


def phase_off(jd_tt, quarter):
    e = longitude(jd_tt, swe.SE_MOON) - longitude(jd_tt, swe.SE_SUN) - 90.0 * quarter
    return (e + 180.0) % 360.0 - 180.0


def distance_km(jd_tt):
    return swe.calc(jd_tt, swe.SE_MOON, swe.SEFLG_SWIEPH | 16)[2] * AU_KM


def phases(start, end):
    """Every principal phase in [start, end), by sign changes every 6 h."""
    out = []
    step = 0.25
    t = start
    while t < end:
        for q in range(4):
            a, b = phase_off(t, q), phase_off(t + step, q)
            if a < 0 <= b and b - a < 90.0:
                lo, hi, flo = t, t + step, a
                while hi - lo > 1e-8:
                    m = 0.5 * (lo + hi)
                    fm = phase_off(m, q)
                    if (fm < 0) == (flo < 0):
                        lo, flo = m, fm
                    else:
                        hi = m
                out.append((0.5 * (lo + hi), PHASES[q]))
        t += step
    return sorted(out)


def apsides(start, end):
    out = []
    step = 0.25
    t0, t1 = start - step, start
    d0, d1 = distance_km(t0), distance_km(t1)
    while t1 < end:
        t2 = t1 + step
        d2 = distance_km(t2)
        if (d1 < d0 and d1 <= d2) or (d1 > d0 and d1 >= d2):
            sign = 1 if d1 < d0 else -1
            g = (math.sqrt(5) - 1) / 2
            a, b = t0, t2
            c, d = b - g * (b - a), a + g * (b - a)
            fc, fd = sign * distance_km(c), sign * distance_km(d)
            while b - a > 1e-7:
                if fc < fd:
                    b, d, fd = d, c, fc
                    c = b - g * (b - a)
                    fc = sign * distance_km(c)
                else:
                    a, c, fc = c, d, fd
                    d = a + g * (b - a)
                    fd = sign * distance_km(d)
            t = 0.5 * (a + b)
            if start <= t < end:
                out.append((t, "perigee" if sign > 0 else "apogee", distance_km(t)))
        t0, d0, t1, d1 = t1, d1, t2, d2
    return out


def main():
    err = swe.error_buffer()
    with open("seasons_1900_2100.txt", "w") as f:
        print("# Swiss Ephemeris %s, swe_solcross with SEFLG_SWIEPH (DE431 files), default models" % swe.version(),
              file=f)
        print("# <year> <season> <Julian date TT>", file=f)
        for year in range(1900, 2101):
            for target, name, month in SEASONS:
                start = swe.lib.swe_julday(year, month, 10, 0.0, swe.SE_GREG_CAL)
                jd = swe.lib.swe_solcross(target, start, swe.SEFLG_SWIEPH, err)
                if jd < start:
                    raise RuntimeError(err.value.decode())
                print("%d %s %.8f" % (year, name, jd), file=f)
    with open("moon_phases_1900_2100.txt", "w") as fp, open("moon_apsides_1900_2100.txt", "w") as fa:
        print("# Swiss Ephemeris %s, SEFLG_SWIEPH (DE431 files): apparent longitudes, TT" % swe.version(), file=fp)
        print("# <phase> <Julian date TT>", file=fp)
        print("# Swiss Ephemeris %s, SEFLG_SWIEPH | SEFLG_TRUEPOS (DE431 files), TT" % swe.version(), file=fa)
        print("# <perigee|apogee> <Julian date TT> <distance km>", file=fa)
        for year in MOON_YEARS:
            start = swe.lib.swe_julday(year, 1, 1, 0.0, swe.SE_GREG_CAL)
            end = swe.lib.swe_julday(year + 1, 1, 1, 0.0, swe.SE_GREG_CAL)
            for jd, name in phases(start, end):
                print("%s %.8f" % (name, jd), file=fp)
            for jd, name, km in apsides(start, end):
                print("%s %.8f %.3f" % (name, jd, km), file=fa)


if __name__ == "__main__":
    main()
