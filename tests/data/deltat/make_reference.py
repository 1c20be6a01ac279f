#!/usr/bin/env python3
"""Writes swe_deltat.txt: Swiss Ephemeris's Delta T (TT - UT1) on the 1st of
January and July of 1955 to 2045.

Needs Debian's libswe-dev 2.10.03 (libswe.so, called through ctypes) and
swe-basic-data; not part of the build or the tests, which read the frozen
output. Run from this directory: python3 make_reference.py > swe_deltat.txt
"""
import ctypes

swe = ctypes.CDLL("libswe.so")
swe.swe_set_ephe_path(b"/usr/share/libswe/ephe")
swe.swe_version.argtypes = [ctypes.c_char_p]
swe.swe_julday.restype = ctypes.c_double
swe.swe_julday.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_int]
swe.swe_deltat_ex.restype = ctypes.c_double
swe.swe_deltat_ex.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.c_char_p]
SEFLG_SWIEPH = 2
SE_GREG_CAL = 1

version = ctypes.create_string_buffer(256)
swe.swe_version(version)
print("# Swiss Ephemeris %s (Debian libswe 2.10.03-3), swe_deltat_ex(jd_ut, SEFLG_SWIEPH)" % version.value.decode())
print("# Delta T = TT - UT1: the IERS's observed values to 2021, SE's estimate and extrapolation after")
print("# <date, 00:00 UT> <Julian date UT> <Delta T, seconds>")
err = ctypes.create_string_buffer(256)
for year in range(1955, 2046):
    for month in (1, 7):
        jd = swe.swe_julday(year, month, 1, 0.0, SE_GREG_CAL)
        dt = swe.swe_deltat_ex(jd, SEFLG_SWIEPH, err) * 86400.0
        print("%04d-%02d-01 %.1f %.4f" % (year, month, jd, dt))
