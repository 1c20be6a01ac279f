#!/usr/bin/env python3
"""Writes moon_grazing_expected.txt: the Moon's rises and sets around short
up-times and down-times (a rise and a set, or a set and a rise, under an
hour apart) at high latitudes, 1900-2100, and on the two days of the
audit (Anchorage 2025-02-22, 62.197 N 25 E 2025-02-09), from Swiss
Ephemeris (../sky/swe.py) with its JPL DE431 files and its own Delta T.

An event is the instant at which the Moon's upper limb stands at a
geometric topocentric altitude of -34': swe_calc with SEFLG_TOPOCTR |
SEFLG_EQUATORIAL (apparent place, true equator of date), swe_azalt's true
altitude (the horizon perpendicular to the ellipsoid normal), plus the
semi-diameter asin(1737.4 km / distance). The altitude is sampled every
two minutes, each sign change bisected to 1e-8 day, and each extreme
between samples that comes within 20" of the threshold found by golden
section, so that no up-time of any length is missed. (swe_rise_trans
finds the same events where they are not grazing; at a grazing one it
differs by seconds, its own search's tolerance. PyEphem 4.1.4's
next_rising and next_setting do not return from some of these windows.)

    /usr/bin/python3 make_moon_grazing.py > moon_grazing_expected.txt   (in this directory)
"""
import ctypes
import math
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sky"))
import swe  # noqa: E402

D = ctypes.c_double
swe.lib.swe_azalt.argtypes = [D, ctypes.c_int, ctypes.POINTER(D), D, D, ctypes.POINTER(D), ctypes.POINTER(D)]
SE_EQU2HOR = 1
AU_KM = 149597870.700
MOON_RADIUS_KM = 1737.4
THRESHOLD = math.radians(-34.0 / 60.0)
STEP = 2.0 / 1440.0
NEAR = math.radians(20.0 / 3600.0)
GIVEN = [("anchorage", 61.233, -149.9, 2025, 2, 22), ("finland", 62.197, 25.0, 2025, 2, 9)]
# Below some 65 deg the Moon grazes the horizon only near a major lunar
# standstill (1913, 1931, 1950, 1969, 1987, 2006, 2025, 2043, 2062, 2080,
# 2099); above it, in any year.
SCANS = [("fairbanks", 64.84, -147.72, 1913), ("rovaniemi", 66.5, 25.73, 1931), ("helsinki", 60.17, 24.94, 1969),
         ("oslo", 59.91, 10.75, 2006), ("tromso", 69.65, 18.96, 1990), ("longyearbyen", 78.22, 15.65, 2031),
         ("mcmurdo", -77.85, 166.67, 2047), ("nuuk", 64.18, -51.72, 2062), ("casey", -66.28, 110.53, 2099)]
SHORT_DAYS = 60.0 / 1440.0
PER_PLACE = 3


class Place:
    def __init__(self, lat, lon):
        self.lat, self.lon = lat, lon
        self.geopos = (D * 3)(lon, lat, 0.0)

    def f(self, jd_ut):
        """The upper limb's geometric topocentric altitude less -34', radians."""
        swe.lib.swe_set_topo(self.lon, self.lat, 0.0)
        x = swe.calc(jd_ut + swe.lib.swe_deltat(jd_ut), swe.SE_MOON,
                     swe.SEFLG_SWIEPH | swe.SEFLG_TOPOCTR | swe.SEFLG_EQUATORIAL)
        xin = (D * 3)(x[0], x[1], x[2])
        xaz = (D * 3)()
        swe.lib.swe_azalt(jd_ut, SE_EQU2HOR, self.geopos, 0.0, 10.0, xin, xaz)
        semi = math.asin(MOON_RADIUS_KM / (x[2] * AU_KM))
        return math.radians(xaz[1]) + semi - THRESHOLD


def bisect(f, a, fa, b):
    while b - a > 1e-8:
        m = 0.5 * (a + b)
        fm = f(m)
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
    return 0.5 * (a + b)


def golden(f, a, b, sign):
    """The extreme (sign 1: maximum) of f in [a, b]: its instant and value."""
    g = (math.sqrt(5) - 1) / 2
    c, d = b - g * (b - a), a + g * (b - a)
    fc, fd = sign * f(c), sign * f(d)
    while b - a > 1e-7:
        if fc > fd:
            b, d, fd = d, c, fc
            c = b - g * (b - a)
            fc = sign * f(c)
        else:
            a, c, fc = c, d, fd
            d = a + g * (b - a)
            fd = sign * f(d)
    t = 0.5 * (a + b)
    return t, f(t)


def events(place, start, end):
    """Every rise and set in [start, end), ascending: (JD UT, kind)."""
    f = place.f
    n = int(math.ceil((end - start) / STEP))
    ts = [start + i * STEP for i in range(n + 1)]
    vs = [f(t) for t in ts]
    out = []
    for i in range(n):
        if (vs[i] < 0) != (vs[i + 1] < 0):
            t = bisect(f, ts[i], vs[i], ts[i + 1])
            out.append((t, "rise" if vs[i] < 0 else "set"))
        # An extreme between samples that may cross and come back.
        if 0 < i and (vs[i] - vs[i - 1]) * (vs[i + 1] - vs[i]) < 0 and abs(vs[i]) < NEAR:
            sign = 1 if vs[i] > vs[i - 1] else -1
            if sign * vs[i - 1] < 0 and sign * vs[i] < 0 and sign * vs[i + 1] < 0:
                te, ve = golden(f, ts[i - 1], ts[i + 1], sign)
                if sign * ve > 0:
                    out.append((bisect(f, ts[i - 1], vs[i - 1], te), "rise" if sign > 0 else "set"))
                    out.append((bisect(f, te, ve, ts[i + 1]), "set" if sign > 0 else "rise"))
    return sorted(o for o in out if start <= o[0] < end)


def iso(jd):
    seconds = (jd - 2440587.5) * 86400.0
    whole = math.floor(seconds)
    ms = int(round((seconds - whole) * 1000.0))
    if ms == 1000:
        whole, ms = whole + 1, 0
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(whole)) + ".%03dZ" % ms


def case_windows():
    for pid, lat, lon, y, m, d in GIVEN:
        jd = swe.lib.swe_julday(y, m, d, 0.0, swe.SE_GREG_CAL)
        yield pid, Place(lat, lon), jd, jd + 1.0
    for pid, lat, lon, year in SCANS:
        place = Place(lat, lon)
        start = swe.lib.swe_julday(year, 1, 1, 0.0, swe.SE_GREG_CAL)
        found = events(place, start, start + 366.0)
        short = [(b[0] - a[0], a[0], b[0]) for a, b in zip(found, found[1:]) if b[0] - a[0] < SHORT_DAYS]
        chosen = []
        for _, a, b in sorted(short):
            if len(chosen) < PER_PLACE and all(abs(a - c) > 1.0 for c in chosen):
                chosen.append(a)
                yield "%s-%s" % (pid, iso(a)[:10]), place, a - 0.25, b + 0.25


def main():
    print("# Swiss Ephemeris %s, DE431 files, its Delta T; the Moon's upper limb at -34' geometric topocentric"
          % swe.version())
    print("# <id> window <latitude> <longitude> <start JD UT> <end JD UT>, then <id> <rise|set> <JD UT> <UTC>")
    for pid, place, start, end in case_windows():
        print("%s window %.4f %.4f %.8f %.8f" % (pid, place.lat, place.lon, start, end))
        ours = events(place, start, end)
        for jd, name in ours:
            print("%s %s %.8f %s" % (pid, name, jd, iso(jd)))


if __name__ == "__main__":
    main()
