#!/usr/bin/python3
"""Writes altitude_expected.txt: every instant at which the Sun's centre
crosses a given geometric, topocentric altitude within a 24-hour window,
from PyEphem (Debian's python3-ephem), for the altitude-crossing tests.

    /usr/bin/python3 tests/data/altitude/make_reference.py > tests/data/altitude/altitude_expected.txt

Run by hand, never by the tests (they read only the frozen file). Each
crossing is PyEphem's next_rising/next_setting with pressure 0 (no
refraction), use_center=True and the altitude as the horizon. A scan of
the altitude every 30 s, each sign change closed by bisection, checks
PyEphem's list: the script stops when the two disagree.

The grazing cases stand where a kind of crossing just appears or just
disappears: the latitude is chosen (by bisection on PyEphem's altitude at
the Sun's transit or antitransit) so that the Sun's extreme altitude lies
a given number of arcseconds beyond the threshold (a short crossing pair)
or short of it (none).
"""
import datetime
import math

import ephem

SECOND = 1.0 / 86400.0


def observer(lat, lon, elev, horizon_deg):
    o = ephem.Observer()
    o.lat = ephem.degrees(math.radians(lat))
    o.lon = ephem.degrees(math.radians(lon))
    o.elevation = elev
    o.pressure = 0
    o.horizon = ephem.degrees(math.radians(horizon_deg))
    return o


def altitude(lat, lon, elev, when):
    o = observer(lat, lon, elev, 0.0)
    o.date = when
    sun = ephem.Sun(o)
    return math.degrees(float(sun.alt))


def pyephem_crossings(lat, lon, elev, start, hours, alt):
    end = start + hours / 24.0
    found = []
    for rising in (True, False):
        t = start
        while True:
            o = observer(lat, lon, elev, alt)
            o.date = t
            try:
                event = o.next_rising(ephem.Sun(), use_center=True) if rising else \
                    o.next_setting(ephem.Sun(), use_center=True)
            except (ephem.AlwaysUpError, ephem.NeverUpError):
                break
            event = float(event)
            if event >= end:
                break
            found.append((event, rising))
            t = event + 60 * SECOND
    return sorted(found)


def scanned_crossings(lat, lon, elev, start, hours, alt):
    step = 30 * SECOND
    n = int(round(hours * 3600 / 30))
    found = []
    previous = altitude(lat, lon, elev, start) - alt
    for i in range(1, n + 1):
        t = start + i * step
        value = altitude(lat, lon, elev, t) - alt
        if (previous < 0) != (value < 0):
            a, b, va = t - step, t, previous
            for _ in range(40):
                m = 0.5 * (a + b)
                vm = altitude(lat, lon, elev, m) - alt
                if (va < 0) == (vm < 0):
                    a, va = m, vm
                else:
                    b = m
            found.append((0.5 * (a + b), previous < 0))
        previous = value
    return found


def extreme_altitude(lat, lon, elev, when, upper):
    """PyEphem's altitude at the transit (upper) or antitransit nearest `when`."""
    o = observer(lat, lon, elev, 0.0)
    o.date = when - 0.5
    sun = ephem.Sun()
    t = o.next_transit(sun) if upper else o.next_antitransit(sun)
    return altitude(lat, lon, elev, t)


def grazing_latitude(lon, elev, when, upper, alt, beyond_arcsec, low, high):
    """A latitude in [low, high] whose extreme altitude is `beyond_arcsec`
    past `alt` (above it for an upper culmination, below for a lower)."""
    target = alt + (beyond_arcsec / 3600.0) * (1 if upper else -1)

    def f(lat):
        return extreme_altitude(lat, lon, elev, when, upper) - target

    fl = f(low)
    for _ in range(60):
        mid = 0.5 * (low + high)
        fm = f(mid)
        if (fm < 0) == (fl < 0):
            low, fl = mid, fm
        else:
            high = mid
    return 0.5 * (low + high)


def iso(t):
    # ephem.Date counts days from 1899-12-31 12:00 UT.
    moment = datetime.datetime(1899, 12, 31, 12) + datetime.timedelta(days=t)
    moment = moment + datetime.timedelta(microseconds=500)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + f"{moment.microsecond // 1000:03d}Z"


# Ordinary cases: id, latitude, longitude, elevation, window start (UTC), altitude.
ORDINARY = [
    ("greenwich-golden-low", 51.4769, -0.0005, 46, "2024/3/5 00:00", -4.0),
    ("greenwich-golden-high", 51.4769, -0.0005, 46, "2024/3/5 00:00", 6.0),
    ("greenwich-blue-low", 51.4769, -0.0005, 46, "2024/3/5 00:00", -6.0),
    ("sydney-golden-low", -33.8688, 151.2093, 20, "2024/6/20 14:00", -4.0),
    ("sydney-golden-high", -33.8688, 151.2093, 20, "2024/6/20 14:00", 6.0),
    ("quito-altitude-30", -0.1807, -78.4678, 2850, "2026/3/23 05:00", 30.0),
    ("tromso-altitude-minus-2", 69.6489, 18.9551, 10, "2024/2/10 23:00", -2.0),
    ("newyork-altitude-10", 40.7128, -74.0060, 10, "2024/11/3 04:00", 10.0),
    ("reykjavik-altitude-minus-9", 64.1466, -21.9426, 0, "2024/9/22 00:00", -9.0),
    ("capetown-altitude-45", -33.9249, 18.4241, 0, "2024/12/21 22:00", 45.0),
]

# Grazing cases near a solstice: id stem, longitude, window start (UTC),
# upper (the threshold near the Sun's highest) or not, altitude, latitude
# search range.
GRAZING = [
    ("astronomical", -66.593, "2015/12/19 12:00", False, -18.0, -49.5, -47.5),
    ("nautical", 10.0, "2024/6/20 12:00", False, -12.0, 53.5, 55.5),
    ("civil-blue", 10.0, "2024/6/20 12:00", False, -6.0, 59.5, 61.5),
    ("golden-low", 20.0, "2024/12/21 00:00", True, -4.0, 69.5, 71.5),
    ("golden-high", 20.0, "2024/12/21 00:00", True, 6.0, 59.5, 61.5),
]

# Arcseconds beyond the threshold (positive: a crossing pair) or short of it.
GRAZING_MARGINS = [(25.0, "in"), (-25.0, "out")]


def emit(case_id, lat, lon, elev, start, alt, note):
    crossings = pyephem_crossings(lat, lon, elev, start, 24.0, alt)
    scanned = scanned_crossings(lat, lon, elev, start, 24.0, alt)
    if len(scanned) != len(crossings) or any(
            abs(a[0] - b[0]) > 0.5 * SECOND or a[1] != b[1] for a, b in zip(crossings, scanned)):
        raise SystemExit(f"{case_id}: PyEphem {crossings} and the scan {scanned} disagree")
    print(f"case {case_id} {lat:.6f} {lon:.6f} {elev} {iso(start)} 24 {alt:g} {note}")
    for t, rising in crossings:
        print(f"{case_id} {'rising' if rising else 'setting'} {iso(t)} {t + 2415020.0:.8f}")


def main():
    print(f"# Sun's centre crossing a geometric topocentric altitude: PyEphem {ephem.__version__},")
    print("# pressure 0, use_center=True, horizon = the altitude; made by make_reference.py.")
    print("# case <id> <latitude °N> <longitude °E> <elevation m> <window start UTC> <hours> <altitude °> <note>")
    print("# <id> rising|setting <UTC> <Julian date UT>")
    for case_id, lat, lon, elev, start, alt in ORDINARY:
        emit(case_id, lat, lon, elev, float(ephem.Date(start)), alt, "ordinary")
    # A place where a short astronomical night was reported; PyEphem and
    # the scan find the Sun 66" above -18° at its lowest there: no night.
    emit("short-night-48.602", -48.602, -66.593, 0, float(ephem.Date("2015/12/19 12:00")), -18.0, "grazing")
    for stem, lon, start, upper, alt, low, high in GRAZING:
        start = float(ephem.Date(start))
        middle = start + 0.5
        for margin, tag in GRAZING_MARGINS:
            lat = grazing_latitude(lon, 0, middle, upper, alt, margin, low, high)
            emit(f"{stem}-{tag}", lat, lon, 0, start, alt, f"grazing{margin:+g}arcsec")
    # A night as shallow as 12.6" below -18°: a dip the hourly cubics step over.
    start = float(ephem.Date("2015/12/19 12:00"))
    lat = grazing_latitude(-66.593, 0, start + 0.5, False, -18.0, 12.6, -49.5, -47.5)
    emit("astronomical-shallow", lat, -66.593, 0, start, -18.0, "grazing+12.6arcsec")


if __name__ == "__main__":
    main()
