#!/usr/bin/env python3
"""The crossings of two commands done with PyEphem (Debian's python3-ephem),
for scripts/bench-pyephem to time against the program. Prints the seconds
its own work took (the interpreter's start and PyEphem's import left out).

    against_pyephem.py events DAYS LATITUDE LONGITUDE UTC_OFFSET_HOURS
        what `events --twilight --golden-blue --days DAYS` finds in each
        local day: the Sun's and the Moon's rise, set, transit and lower
        transit, the Sun's centre crossing -18, -12 and -6 degrees (the
        twilights) and -4 and +6 degrees (the golden and blue hours), both
        ways.
    against_pyephem.py planets DAYS LATITUDE LONGITUDE UTC_OFFSET_HOURS
        what `planets --days DAYS` finds: each planet's rise, transit and
        set and its magnitude, and the Sun's centre crossing -12 degrees
        (the dark sky) both ways.

Rises and sets as the program's: no refraction (pressure 0) and the
rise/set altitude of -34' as the horizon. A search that finds nothing in
the day (a polar day, a white night) counts as done.
"""
import sys
import time

import ephem


def next_event(search, body, **kwargs):
    try:
        return search(body, **kwargs)
    except (ephem.AlwaysUpError, ephem.NeverUpError, ephem.CircumpolarError):
        return None


def crossings(observer, body, horizon, use_center):
    observer.horizon = horizon
    start = observer.date
    rising = next_event(observer.next_rising, body, use_center=use_center)
    observer.date = start
    setting = next_event(observer.next_setting, body, use_center=use_center)
    observer.date = start
    return rising, setting


def events_day(observer):
    start = observer.date
    found = []
    for body in (ephem.Sun(), ephem.Moon()):
        found += crossings(observer, body, "-0:34", False)
        found.append(next_event(observer.next_transit, body))
        observer.date = start
        found.append(next_event(observer.next_antitransit, body))
        observer.date = start
    sun = ephem.Sun()
    for degrees in ("-18", "-12", "-6", "-4", "6"):
        found += crossings(observer, sun, degrees, True)
    return found


def planets_day(observer):
    start = observer.date
    found = list(crossings(observer, ephem.Sun(), "-12", True))
    for body in (ephem.Mercury(), ephem.Venus(), ephem.Mars(), ephem.Jupiter(), ephem.Saturn(), ephem.Uranus(),
                 ephem.Neptune()):
        found += crossings(observer, body, "-0:34", True)
        found.append(next_event(observer.next_transit, body))
        observer.date = start
        body.compute(observer)
        found.append(body.mag)
    return found


def main():
    what, days, latitude, longitude, offset = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], float(
        sys.argv[5])
    day = {"events": events_day, "planets": planets_day}[what]
    observer = ephem.Observer()
    observer.lat, observer.lon, observer.elevation, observer.pressure = latitude, longitude, 0.0, 0.0
    first = ephem.Date("2024/1/1") - offset * ephem.hour
    began = time.perf_counter()
    for n in range(days):
        observer.date = first + n
        day(observer)
    print("%.6f" % (time.perf_counter() - began))


if __name__ == "__main__":
    main()
