#!/usr/bin/env python3
"""Writes seasons_1900_2100.txt: every equinox and solstice of 1900-2100 on
dynamical time (TT), from Swiss Ephemeris (swe.py): swe_solcross, the Sun's
apparent geocentric longitude (true equinox of date) crossing 0°, 90°, 180°
and 270°, with its JPL DE431 files and its default models (Vondrák 2011
precession, IAU 2000B nutation, IAU 2006 frame bias).

    /usr/bin/python3 make_seasons_century.py > seasons_1900_2100.txt   (in this directory)
"""
import ctypes

import swe

SEASONS = ((0.0, "marchEquinox", 3), (90.0, "juneSolstice", 6), (180.0, "septemberEquinox", 9),
           (270.0, "decemberSolstice", 12))

swe.lib.swe_solcross.restype = ctypes.c_double
swe.lib.swe_solcross.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_int, ctypes.c_char_p]


def main():
    print("# Swiss Ephemeris %s, swe_solcross with SEFLG_SWIEPH (DE431 files), default models" % swe.version())
    print("# <year> <season> <Julian date TT>")
    err = swe.error_buffer()
    for year in range(1900, 2101):
        for target, name, month in SEASONS:
            start = swe.lib.swe_julday(year, month, 10, 0.0, swe.SE_GREG_CAL)
            jd = swe.lib.swe_solcross(target, start, swe.SEFLG_SWIEPH, err)
            if jd < start:
                raise RuntimeError(err.value.decode())
            print("%d %s %.8f" % (year, name, jd))


if __name__ == "__main__":
    main()
