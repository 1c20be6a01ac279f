#!/usr/bin/env python3
"""Writes the eclipses' reference values from Swiss Ephemeris (swe.py):
lunar_eclipses_expected.txt (the 16 lunar eclipses from 2019 on, with their
contacts and magnitudes), lunar_eclipses_1900_2100.txt (every lunar
eclipse of ten years from 1900 to 2100, on dynamical time) and
solar_eclipses_expected.txt (the next two solar eclipses from 2020 at each
of twelve places, with the local contacts, magnitude, obscuration and the
Sun's altitude at maximum).

    /usr/bin/python3 make_eclipses.py   (in this directory)
"""
import swe

SE_ECL_TOTAL, SE_ECL_ANNULAR, SE_ECL_PARTIAL, SE_ECL_PENUMBRAL = 4, 8, 16, 64
SE_ECL_VISIBLE, SE_ECL_MAX_VISIBLE = 128, 256

PLACES = [
    ("dallas", 32.7767, -96.7970, 139),
    ("mazatlan", 23.2494, -106.4111, 10),
    ("london", 51.5072, -0.1276, 11),
    ("reykjavik", 64.1466, -21.9426, 20),
    ("madrid", 40.4168, -3.7038, 657),
    ("luxor", 25.6872, 32.6396, 76),
    ("sydney", -33.8688, 151.2093, 58),
    ("tokyo", 35.6762, 139.6503, 40),
    ("santiago", -33.4489, -70.6693, 570),
    ("anchorage", 61.2181, -149.9003, 31),
    ("capetown", -33.9249, 18.4241, 25),
    ("honolulu", 21.3069, -157.8583, 5),
]


def kind_of(flags):
    for bit, name in ((SE_ECL_TOTAL, "total"), (SE_ECL_ANNULAR, "annular"), (SE_ECL_PARTIAL, "partial"),
                      (SE_ECL_PENUMBRAL, "penumbral")):
        if flags & bit:
            return name
    return "none"


def iso_or_dash(t):
    return swe.iso_of(t) if t > 0 else "-"


CENTURIES_YEARS = (1900, 1901, 1937, 1938, 1968, 1969, 2063, 2064, 2099, 2100)


def tt_or_dash(t_ut):
    return "%.7f" % (t_ut + swe.lib.swe_deltat(t_ut)) if t_ut > 0 else "-"


def lunar_eclipses_of_two_centuries(err):
    with open("lunar_eclipses_1900_2100.txt", "w") as out:
        out.write("# Swiss Ephemeris %s, SEFLG_SWIEPH: every lunar eclipse of %s, from\n"
                  % (swe.version(), ", ".join(str(y) for y in CENTURIES_YEARS)))
        out.write("# swe_lun_eclipse_when (any type) and swe_lun_eclipse_how at the maximum; Julian dates TT (the\n")
        out.write("# library's UT plus its own Delta T); '-' for a contact the eclipse does not have\n")
        out.write("# <type> <maximum> <P1> <U1> <U2> <U3> <U4> <P4> <umbral magnitude> <penumbral magnitude>\n")
        for year in CENTURIES_YEARS:
            t = swe.lib.swe_julday(year, 1, 1, 0.0, swe.SE_GREG_CAL)
            end = swe.lib.swe_julday(year + 1, 1, 1, 0.0, swe.SE_GREG_CAL)
            while True:
                tret = swe.doubles(10)
                flags = swe.lib.swe_lun_eclipse_when(t, swe.SEFLG_SWIEPH, 0, tret, 0, err)
                if tret[0] >= end:
                    break
                attr = swe.doubles(20)
                geopos = swe.doubles(3)
                swe.lib.swe_lun_eclipse_how(tret[0], swe.SEFLG_SWIEPH, geopos, attr, err)
                out.write("%s %s %s %s %s %s %s %s %.4f %.4f\n" % (
                    kind_of(flags), tt_or_dash(tret[0]), tt_or_dash(tret[6]), tt_or_dash(tret[2]),
                    tt_or_dash(tret[4]), tt_or_dash(tret[5]), tt_or_dash(tret[3]), tt_or_dash(tret[7]),
                    attr[0], attr[1]))
                t = tret[0] + 2.0


def main():
    err = swe.error_buffer()
    lunar_eclipses_of_two_centuries(err)
    with open("lunar_eclipses_expected.txt", "w") as out:
        out.write("# Swiss Ephemeris %s, SEFLG_SWIEPH: swe_lun_eclipse_when (any type) from 2019-01-01, and\n"
                  % swe.version())
        out.write("# swe_lun_eclipse_how at the maximum for the umbral and penumbral magnitudes; UT with Swiss\n")
        out.write("# Ephemeris's Delta T; '-' for a contact the eclipse does not have\n")
        out.write("# <type> <maximum> <penumbral begins P1> <partial begins U1> <total begins U2>\n")
        out.write("#   <total ends U3> <partial ends U4> <penumbral ends P4> <umbral magnitude>\n")
        out.write("#   <penumbral magnitude> <Swiss Ephemeris's Delta T at the maximum, s>\n")
        t = swe.lib.swe_julday(2019, 1, 1, 0.0, swe.SE_GREG_CAL)
        for _ in range(16):
            tret = swe.doubles(10)
            flags = swe.lib.swe_lun_eclipse_when(t, swe.SEFLG_SWIEPH, 0, tret, 0, err)
            attr = swe.doubles(20)
            geopos = swe.doubles(3)
            swe.lib.swe_lun_eclipse_how(tret[0], swe.SEFLG_SWIEPH, geopos, attr, err)
            out.write("%s %s %s %s %s %s %s %s %.4f %.4f %.3f\n" % (
                kind_of(flags), swe.iso_of(tret[0]), iso_or_dash(tret[6]), iso_or_dash(tret[2]),
                iso_or_dash(tret[4]), iso_or_dash(tret[5]), iso_or_dash(tret[3]), iso_or_dash(tret[7]),
                attr[0], attr[1], swe.lib.swe_deltat(tret[0]) * 86400.0))
            t = tret[0] + 2.0
    with open("solar_eclipses_expected.txt", "w") as out:
        out.write("# Swiss Ephemeris %s, SEFLG_SWIEPH: swe_sol_eclipse_when_loc, the next two solar eclipses\n"
                  % swe.version())
        out.write("# visible from each place from 2020-01-01; UT with Swiss Ephemeris's Delta T; '-' for a\n")
        out.write("# contact the eclipse does not have there\n")
        out.write("# <place> <latitude> <longitude> <elevation m> <type> <first contact> <second contact>\n")
        out.write("#   <maximum> <third contact> <fourth contact> <magnitude (fraction of the Sun's diameter)>\n")
        out.write("#   <obscuration (fraction of its disc)> <the Sun's geometric altitude at maximum, deg>\n")
        out.write("#   <Swiss Ephemeris's Delta T at the maximum, s>\n")
        for name, lat, lon, elev in PLACES:
            t = swe.lib.swe_julday(2020, 1, 1, 0.0, swe.SE_GREG_CAL)
            geopos = swe.doubles(3)
            geopos[0], geopos[1], geopos[2] = lon, lat, elev
            for _ in range(2):
                tret = swe.doubles(10)
                attr = swe.doubles(20)
                flags = swe.lib.swe_sol_eclipse_when_loc(t, swe.SEFLG_SWIEPH, geopos, tret, attr, 0, err)
                out.write("%s %.4f %.4f %d %s %s %s %s %s %s %.4f %.4f %.3f %.3f\n" % (
                    name, lat, lon, elev, kind_of(flags), iso_or_dash(tret[1]), iso_or_dash(tret[2]),
                    swe.iso_of(tret[0]), iso_or_dash(tret[3]), iso_or_dash(tret[4]), attr[0], attr[2], attr[5],
                    swe.lib.swe_deltat(tret[0]) * 86400.0))
                t = tret[0] + 2.0


if __name__ == "__main__":
    main()
