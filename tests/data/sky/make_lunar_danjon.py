#!/usr/bin/env python3
"""Writes lunar_eclipses_danjon_1900_2100.txt: the contacts of the eclipses
of lunar_eclipses_1900_2100.txt under Danjon's rule as the engine states it,
on Swiss Ephemeris's geocentric apparent Sun and Moon (swe.py, SEFLG_SWIEPH:
its files from JPL's DE431), bisected to 1e-7 day on TT.

The rule: the Earth's equatorial radius 6378137 m enlarged by 1/100 in the
Moon's parallax; umbra = 1.01 pi_moon + pi_sun - s_sun, penumbra = 1.01
pi_moon + pi_sun + s_sun, with the Sun's radius 696 342 km and the Moon's
1737.5 km; the Moon's centre against the antisolar direction.

    /usr/bin/python3 make_lunar_danjon.py   (in this directory)
"""
import math

import swe

EARTH_RADIUS_M = 6378137.0
ATMOSPHERE = 1.01
SUN_RADIUS_M = 6.96342e8
MOON_RADIUS_M = 1737500.0
METRES_PER_AU = 149597870700.0
SETTLED_DAYS = 1e-7


def unit(lon_deg, lat_deg):
    lon, lat = math.radians(lon_deg), math.radians(lat_deg)
    return (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))


def shadow(t):
    """(Moon's centre from the axis, umbra, penumbra, Moon's semi-diameter), radians."""
    sun = swe.calc(t, swe.SE_SUN, swe.SEFLG_SWIEPH)
    moon = swe.calc(t, swe.SE_MOON, swe.SEFLG_SWIEPH)
    s, m = unit(sun[0], sun[1]), unit(moon[0], moon[1])
    # The angle from the antisolar direction, by atan2 for accuracy near 0.
    anti = tuple(-c for c in s)
    cross = (m[1] * anti[2] - m[2] * anti[1], m[2] * anti[0] - m[0] * anti[2], m[0] * anti[1] - m[1] * anti[0])
    from_axis = math.atan2(math.sqrt(sum(c * c for c in cross)), sum(a * b for a, b in zip(m, anti)))
    sun_m, moon_m = sun[2] * METRES_PER_AU, moon[2] * METRES_PER_AU
    moon_parallax = math.asin(EARTH_RADIUS_M / moon_m)
    sun_parallax = math.asin(EARTH_RADIUS_M / sun_m)
    sun_semi = math.asin(SUN_RADIUS_M / sun_m)
    core = ATMOSPHERE * moon_parallax + sun_parallax
    return from_axis, core - sun_semi, core + sun_semi, math.asin(MOON_RADIUS_M / moon_m)


def least(t0):
    """The instant of the Moon's least distance from the axis near t0 (golden section, 1e-7 day)."""
    a, b = t0 - 0.1, t0 + 0.1
    g = (math.sqrt(5.0) - 1.0) / 2.0
    c, d = b - g * (b - a), a + g * (b - a)
    fc, fd = shadow(c)[0], shadow(d)[0]
    while b - a > SETTLED_DAYS:
        if fc < fd:
            b, d, fd = d, c, fc
            c = b - g * (b - a)
            fc = shadow(c)[0]
        else:
            a, c, fc = c, d, fd
            d = a + g * (b - a)
            fd = shadow(d)[0]
    return (a + b) / 2.0


def bisect(f, inside, outside):
    while abs(outside - inside) > SETTLED_DAYS:
        mid = (inside + outside) / 2.0
        if f(mid) < 0.0:
            inside = mid
        else:
            outside = mid
    return (inside + outside) / 2.0


CONTACTS = (
    lambda x: x[2] + x[3],  # penumbra: P1, P4
    lambda x: x[1] + x[3],  # partial: U1, U4
    lambda x: x[1] - x[3],  # total: U2, U3
)


def main():
    rows = [line.split() for line in open("lunar_eclipses_1900_2100.txt") if not line.startswith("#")]
    with open("lunar_eclipses_danjon_1900_2100.txt", "w") as out:
        out.write("# Danjon's rule as the engine states it (make_lunar_danjon.py) on Swiss Ephemeris %s,\n"
                  % swe.version())
        out.write("# SEFLG_SWIEPH (DE431) geocentric apparent Sun and Moon: the eclipses of\n")
        out.write("# lunar_eclipses_1900_2100.txt, contacts bisected to 1e-7 day; Julian dates TT; '-' for a\n")
        out.write("# contact the eclipse does not have under the rule\n")
        out.write("# <type> <maximum> <P1> <U1> <U2> <U3> <U4> <P4>\n")
        for r in rows:
            maximum = least(float(r[1]))
            found = {}
            for name, threshold in zip(("P", "U", "T"), CONTACTS):
                f = (lambda th: lambda t: (lambda x: x[0] - th(x))(shadow(t)))(threshold)
                if f(maximum) < 0.0:
                    found[name] = (bisect(f, maximum, maximum - 0.25), bisect(f, maximum, maximum + 0.25))
                else:
                    found[name] = None
            kind = "total" if found["T"] else "partial" if found["U"] else "penumbral" if found["P"] else "none"

            def text(name, i):
                return "%.7f" % found[name][i] if found[name] else "-"

            out.write("%s %.7f %s %s %s %s %s %s\n" % (kind, maximum, text("P", 0), text("U", 0), text("T", 0),
                                                        text("T", 1), text("U", 1), text("P", 1)))


if __name__ == "__main__":
    main()
