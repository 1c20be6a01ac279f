#!/usr/bin/env python3
"""Writes the seasons' and the Moon's reference values from Swiss Ephemeris
(swe.py): seasons_expected.txt (the equinoxes and solstices of 1990-2040),
moon_phases_expected.txt (every principal phase of six years) and
moon_apsides_expected.txt (every perigee and apogee of the same years, with
its distance); prints PyEphem's differences from them to stderr as a
cross-check.

    /usr/bin/python3 make_seasons.py   (in this directory)
"""
import math
import sys

import ephem

import swe

YEARS = range(1990, 2041)
MOON_YEARS = (1995, 2003, 2012, 2024, 2025, 2037)
AU_KM = 149597870.700
SEASONS = ((0.0, "marchEquinox", 3, 15), (90.0, "juneSolstice", 6, 15), (180.0, "septemberEquinox", 9, 15),
           (270.0, "decemberSolstice", 12, 15))
PHASES = ((0.0, "new"), (90.0, "firstQuarter"), (180.0, "full"), (270.0, "lastQuarter"))


def longitude(jd_ut, body):
    # Apparent geocentric ecliptic longitude of date, degrees.
    return swe.calc(jd_ut + swe.lib.swe_deltat(jd_ut), body, swe.SEFLG_SWIEPH)[0]


def elongation(jd_ut):
    return (longitude(jd_ut, swe.SE_MOON) - longitude(jd_ut, swe.SE_SUN)) % 360.0


def moon_distance_km(jd_ut):
    # Geometric distance between the centres (SEFLG_TRUEPOS).
    return swe.calc(jd_ut + swe.lib.swe_deltat(jd_ut), swe.SE_MOON, swe.SEFLG_SWIEPH | 16)[2] * AU_KM


def solve_phase(target, t0):
    """The instant near t0 (UT) at which the elongation is `target`."""
    f = lambda t: (elongation(t) - target + 180.0) % 360.0 - 180.0
    a, b = t0 - 2.0, t0 + 2.0
    fa = f(a)
    for _ in range(80):
        m = 0.5 * (a + b)
        fm = f(m)
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
    return 0.5 * (a + b)


def extremum(t0, sign):
    """Golden-section search for the distance's minimum (sign 1) or maximum (-1) near t0."""
    g = (math.sqrt(5) - 1) / 2
    a, b = t0 - 1.5, t0 + 1.5
    c, d = b - g * (b - a), a + g * (b - a)
    fc, fd = sign * moon_distance_km(c), sign * moon_distance_km(d)
    while b - a > 1e-7:
        if fc < fd:
            b, d, fd = d, c, fc
            c = b - g * (b - a)
            fc = sign * moon_distance_km(c)
        else:
            a, c, fc = c, d, fd
            d = a + g * (b - a)
            fd = sign * moon_distance_km(d)
    t = 0.5 * (a + b)
    return t, moon_distance_km(t)


def ephem_jd(d):
    return float(d) + 2415020.0


def main():
    err = swe.error_buffer()
    cross = {"seasons": [], "phases": [], "apsides time": [], "apsides km": []}
    with open("seasons_expected.txt", "w") as out:
        out.write("# Swiss Ephemeris %s, SEFLG_SWIEPH, swe_solcross_ut: the instants at which the Sun's\n"
                  % swe.version())
        out.write("# apparent geocentric longitude (true equinox of date, aberration and nutation) is\n")
        out.write("# 0, 90, 180 and 270 degrees; UT with Swiss Ephemeris's Delta T\n")
        out.write("# <year> <season> <UTC> <Julian date UT> <Swiss Ephemeris's Delta T, s>\n")
        for year in YEARS:
            for angle, name, month, day in SEASONS:
                start = swe.lib.swe_julday(year, month, 1, 0.0, swe.SE_GREG_CAL)
                t = swe.lib.swe_solcross_ut(angle, start, swe.SEFLG_SWIEPH, err)
                out.write("%d %s %s %.8f %.3f\n" % (year, name, swe.iso_of(t), t, swe.lib.swe_deltat(t) * 86400.0))
                o = ephem.Observer()
                d = ephem.Date(t - 2415020.0 - 5.0)
                other = {0: ephem.next_vernal_equinox, 90: ephem.next_summer_solstice,
                         180: ephem.next_autumnal_equinox, 270: ephem.next_winter_solstice}[int(angle)](d)
                cross["seasons"].append((ephem_jd(other) - t) * 86400.0)
    with open("moon_phases_expected.txt", "w") as out, open("moon_apsides_expected.txt", "w") as aps:
        out.write("# Swiss Ephemeris %s, SEFLG_SWIEPH: the instants at which the Moon's apparent\n" % swe.version())
        out.write("# geocentric longitude less the Sun's is 0, 90, 180 and 270 degrees (swe_calc, bisected\n")
        out.write("# to 1e-7 day); UT with Swiss Ephemeris's Delta T\n")
        out.write("# <phase> <UTC> <Julian date UT> <Swiss Ephemeris's Delta T, s>\n")
        aps.write("# Swiss Ephemeris %s, SEFLG_SWIEPH | SEFLG_TRUEPOS: the extremes of the geometric\n"
                  % swe.version())
        aps.write("# distance between the Earth's and the Moon's centres (swe_calc, golden-section search\n")
        aps.write("# to 1e-7 day); UT with Swiss Ephemeris's Delta T; km with 1 au = 149597870.700 km\n")
        aps.write("# <perigee|apogee> <UTC> <Julian date UT> <distance km> <Swiss Ephemeris's Delta T, s>\n")
        for year in MOON_YEARS:
            start = swe.lib.swe_julday(year, 1, 1, 0.0, swe.SE_GREG_CAL)
            end = swe.lib.swe_julday(year + 1, 1, 1, 0.0, swe.SE_GREG_CAL)
            # Phases: step by a quarter day, refine each crossing.
            t = start
            previous = elongation(t)
            while t < end:
                t_next = t + 0.25
                e = elongation(t_next)
                for target, name in PHASES:
                    crossed = ((previous - target) % 360.0 > 180.0) and ((e - target) % 360.0 < 180.0)
                    if crossed:
                        instant = solve_phase(target, t_next)
                        if start <= instant < end:
                            out.write("%s %s %.8f %.3f\n" % (name, swe.iso_of(instant), instant,
                                                              swe.lib.swe_deltat(instant) * 86400.0))
                            d = ephem.Date(instant - 2415020.0 - 3.0)
                            other = {0: ephem.next_new_moon, 90: ephem.next_first_quarter_moon,
                                     180: ephem.next_full_moon, 270: ephem.next_last_quarter_moon}[int(target)](d)
                            cross["phases"].append((ephem_jd(other) - instant) * 86400.0)
                previous, t = e, t_next
            # Apsides: the distance's turning points, sampled every six hours.
            samples = [(start - 1.0 + 0.25 * i, moon_distance_km(start - 1.0 + 0.25 * i))
                       for i in range(int((end - start + 2.0) / 0.25))]
            for i in range(1, len(samples) - 1):
                (_, d0), (t1, d1), (_, d2) = samples[i - 1], samples[i], samples[i + 1]
                if d1 < d0 and d1 <= d2 or d1 > d0 and d1 >= d2:
                    kind = "perigee" if d1 < d0 else "apogee"
                    instant, distance = extremum(t1, 1 if kind == "perigee" else -1)
                    if start <= instant < end:
                        aps.write("%s %s %.8f %.3f %.3f\n" % (kind, swe.iso_of(instant), instant, distance,
                                                              swe.lib.swe_deltat(instant) * 86400.0))
                        # PyEphem's distance around the instant, its extreme found the same way.
                        moon = ephem.Moon()
                        def ed(t):
                            moon.compute(ephem.Date(t - 2415020.0))
                            return moon.earth_distance * AU_KM
                        g = (math.sqrt(5) - 1) / 2
                        s = 1 if kind == "perigee" else -1
                        a, b = instant - 0.5, instant + 0.5
                        while b - a > 1e-6:
                            c, dd = b - g * (b - a), a + g * (b - a)
                            if s * ed(c) < s * ed(dd):
                                b = dd
                            else:
                                a = c
                        te = 0.5 * (a + b)
                        cross["apsides time"].append((te - instant) * 86400.0)
                        cross["apsides km"].append(ed(te) - distance)
    for name, values in cross.items():
        a = sorted(abs(v) for v in values)
        print("PyEphem - Swiss Ephemeris, %-12s %4d: median %.3f, worst %.3f (s or km)"
              % (name, len(a), a[len(a) // 2], a[-1]), file=sys.stderr)


if __name__ == "__main__":
    main()
