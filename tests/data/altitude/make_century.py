#!/usr/bin/env python3
"""Writes altitude_1900_2100.txt: every crossing of the twilight and the
golden and blue hours' altitudes (-18, -12, -6, -4 and +6 degrees) by the
Sun's centre in a local day at random places and dates of 1900-2100, a
third of them poleward of 55 degrees, from Swiss Ephemeris (../sky/swe.py)
with its JPL DE431 files.

The altitude is the Sun's geometric topocentric altitude: swe_calc with
SEFLG_TOPOCTR | SEFLG_EQUATORIAL (apparent place, true equator of date),
then swe_azalt's true altitude (no refraction; the horizon plane
perpendicular to the ellipsoid normal), the sidereal time of the IERS
Conventions 2010 throughout (Swiss Ephemeris's default extends it by a
long-term formula outside 1850-2050). Delta T is held at one value per
case (swe_set_delta_t_userdef, Swiss Ephemeris's own at the window's start;
it moves by under a millisecond in a day), written on the case's line so
that a test can run its clock on the same value. The altitude is sampled
every two minutes, each sign change bisected to 1e-9 day (86 µs), and each extreme
between samples that comes within 60" of a level found by golden section,
so that no crossing is missed however short.

Cross-check (written to standard error): at each crossing whose altitude
changes by 2" a second or more, PyEphem 4.1.4's altitude of the Sun
(pressure 0) against this one, both on PyEphem's own Delta T, divided by
the altitude's rate: how far apart the two would put the crossing.
(PyEphem's next_rising does not return from some high-latitude days, so
its own search is not used.)

    /usr/bin/python3 make_century.py > altitude_1900_2100.txt   (in this directory)
"""
import ctypes
import math
import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sky"))
import swe  # noqa: E402

D = ctypes.c_double
swe.lib.swe_azalt.argtypes = [D, ctypes.c_int, ctypes.POINTER(D), D, D, ctypes.POINTER(D), ctypes.POINTER(D)]
swe.lib.swe_set_delta_t_userdef.argtypes = [D]
swe.lib.swe_set_astro_models.argtypes = [ctypes.c_char_p, ctypes.c_int]
# Sidereal time: the IERS Conventions 2010 throughout. The default adds
# Astrodienst's long-term extension outside 1850-2050, which moves the
# sidereal time by 2" at 2050 (0.14 s of every crossing after it).
swe.lib.swe_set_astro_models(b"0,0,0,0,0,0,0,3", 0)
SE_EQU2HOR = 1
SE_DELTAT_AUTOMATIC = -1e-10
LEVELS = [-18.0, -12.0, -6.0, -4.0, 6.0]
STEP = 2.0 / 1440.0
NEAR = math.radians(60.0 / 3600.0)
SEED = 20270105
CASES = 72


class Place:
    def __init__(self, lat, lon, delta_t_days):
        self.lat, self.lon = lat, lon
        self.geopos = (D * 3)(lon, lat, 0.0)
        self.delta_t_days = delta_t_days

    def altitude(self, jd_ut, delta_t_days=None):
        """The Sun's centre, geometric topocentric altitude, radians."""
        dt = self.delta_t_days if delta_t_days is None else delta_t_days
        swe.lib.swe_set_delta_t_userdef(dt)
        swe.lib.swe_set_topo(self.lon, self.lat, 0.0)
        x = swe.calc(jd_ut + dt, swe.SE_SUN, swe.SEFLG_SWIEPH | swe.SEFLG_TOPOCTR | swe.SEFLG_EQUATORIAL)
        xin = (D * 3)(x[0], x[1], x[2])
        xaz = (D * 3)()
        swe.lib.swe_azalt(jd_ut, SE_EQU2HOR, self.geopos, 0.0, 10.0, xin, xaz)
        return math.radians(xaz[1])


def bisect(f, a, fa, b):
    while b - a > 1e-9:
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
    while b - a > 1e-8:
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


def crossings(place, level_deg, start, end):
    """Every crossing of the level in [start, end), ascending: (JD UT, rising)."""
    level = math.radians(level_deg)

    def f(t):
        return place.altitude(t) - level

    n = int(math.ceil((end - start) / STEP))
    ts = [start + i * STEP for i in range(n + 1)]
    vs = [f(t) for t in ts]
    out = []
    for i in range(n):
        if (vs[i] < 0) != (vs[i + 1] < 0):
            out.append((bisect(f, ts[i], vs[i], ts[i + 1]), vs[i] < 0))
        # An extreme between samples that may cross the level and come back.
        if 0 < i and (vs[i] - vs[i - 1]) * (vs[i + 1] - vs[i]) < 0 and abs(vs[i]) < NEAR:
            sign = 1 if vs[i] > vs[i - 1] else -1
            if sign * vs[i - 1] < 0 and sign * vs[i] < 0 and sign * vs[i + 1] < 0:
                te, ve = golden(f, ts[i - 1], ts[i + 1], sign)
                if sign * ve > 0:
                    out.append((bisect(f, ts[i - 1], vs[i - 1], te), sign > 0))
                    out.append((bisect(f, te, ve, ts[i + 1]), sign < 0))
    return sorted(o for o in out if start <= o[0] < end)


def slope_arcsec_per_second(place, jd):
    h = 1.0 / 86400.0
    return abs(place.altitude(jd + h) - place.altitude(jd - h)) / 2.0 * 206264.806


def iso(jd):
    seconds = (jd - 2440587.5) * 86400.0
    whole = math.floor(seconds)
    ms = int(round((seconds - whole) * 1000.0))
    if ms == 1000:
        whole, ms = whole + 1, 0
    return time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(whole)) + ".%03dZ" % ms


def cases():
    """(id, latitude, longitude, start JD UT): the local mean day of a random date."""
    rng = random.Random(SEED)
    for i in range(CASES):
        if i % 3 == 0:
            lat = rng.choice([-1, 1]) * rng.uniform(55.0, 72.0)
        else:
            lat = rng.uniform(-55.0, 55.0)
        lon = rng.uniform(-180.0, 180.0)
        jd0 = swe.lib.swe_julday(1900, 1, 1, 0.0, swe.SE_GREG_CAL)
        jd1 = swe.lib.swe_julday(2100, 12, 31, 0.0, swe.SE_GREG_CAL)
        midnight = math.floor(rng.uniform(jd0, jd1) - 0.5) + 0.5
        start = midnight - lon / 360.0
        yield "c%02d-%s" % (i, iso(start)[:10]), round(lat, 4), round(lon, 4), round(start, 6)


def pyephem_cross_check(all_rows):
    """Median and largest difference, seconds, between PyEphem's altitude and
    this one at each crossing, both on PyEphem's Delta T, as time at the
    altitude's rate; crossings whose rate is under 2"/s left out."""
    import ephem
    errors = []
    for place, level_deg, rows in all_rows:
        obs = ephem.Observer()
        obs.lat, obs.lon, obs.elevation, obs.pressure = str(place.lat), str(place.lon), 0.0, 0.0
        sun = ephem.Sun()
        for jd, rising, rate in rows:
            if rate < 2.0:
                continue
            obs.date = ephem.Date(jd - 2415020.0)
            sun.compute(obs)
            dt = ephem.delta_t(obs.date) / 86400.0
            h = float(sun.alt) - place.altitude(jd, dt)
            errors.append(abs(h * 206264.806 / rate))
    errors.sort()
    return errors[len(errors) // 2], errors[-1], len(errors)


def main():
    print("# Swiss Ephemeris %s, DE431 files; the Sun's centre at a geometric topocentric altitude; seed %d"
          % (swe.version(), SEED))
    print("# case <id> <latitude> <longitude> <start JD UT> <hours> <Delta T s>, then")
    print("# <id> <level deg> <rising|setting> <JD UT> <UTC> <altitude rate \"/s>")
    all_rows = []
    for cid, lat, lon, start in cases():
        swe.lib.swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC)
        dt = swe.lib.swe_deltat(start)
        place = Place(lat, lon, dt)
        print("case %s %.4f %.4f %.6f 24 %.6f" % (cid, lat, lon, start, dt * 86400.0))
        for level in LEVELS:
            rows = [(jd, rising, slope_arcsec_per_second(place, jd))
                    for jd, rising in crossings(place, level, start, start + 1.0)]
            all_rows.append((place, level, rows))
            for jd, rising, rate in rows:
                print("%s %+.0f %s %.10f %s %.3f" % (cid, level, "rising" if rising else "setting", jd, iso(jd), rate))
    swe.lib.swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC)
    median, worst, n = pyephem_cross_check(all_rows)
    print("PyEphem's altitude against this one on its own Delta T: %d crossings, median %.4f s, worst %.4f s"
          % (n, median, worst), file=sys.stderr)


if __name__ == "__main__":
    main()
