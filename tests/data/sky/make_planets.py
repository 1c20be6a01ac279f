#!/usr/bin/env python3
"""Writes the planets' reference values: planets_cases.txt,
planets_expected.txt (rises, sets and meridian transits) and
planets_magnitudes.txt (apparent magnitude and elongation), from Swiss
Ephemeris (swe.py), and prints PyEphem's differences from them to stderr
(Debian's python3-ephem 4.1.4) as a cross-check.

    /usr/bin/python3 make_planets.py   (in this directory)
"""
import datetime
import random
import sys
import zoneinfo

import ephem

import swe

SEED = 20260712
HORIZON = -34.0 / 60.0  # the centre's geometric altitude at rising and setting, degrees
NAMED_ZONES = ["Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Kolkata", "America/Sao_Paulo",
               "Pacific/Auckland", "Africa/Nairobi", "America/Denver", "Asia/Tokyo", "Europe/Oslo"]


def make_cases():
    rng = random.Random(SEED)
    cases = []
    for i in range(14):
        zone = NAMED_ZONES[i % len(NAMED_ZONES)] if i < 10 else None
        if zone == "Europe/Oslo":
            lat = 69.65  # Tromsø: midnight sun and polar night
        elif zone == "Pacific/Auckland":
            lat = -36.85  # Auckland
        else:
            lat = round(rng.uniform(-55, 62), 4)
        lon = round(rng.uniform(-180, 180), 4)
        if zone:
            # Keep the place near its zone's meridian, as people live.
            offset = zoneinfo.ZoneInfo(zone).utcoffset(datetime.datetime(2020, 1, 15)).total_seconds() / 3600
            lon = round(offset * 15 + rng.uniform(-8, 8), 4)
            if zone == "Pacific/Auckland":
                lon = 174.7633
        else:
            hours = round(lon / 15)
            zone = "Etc/GMT" if hours == 0 else "Etc/GMT%+d" % -hours
        elev = round(rng.choice([0, 0, rng.uniform(0, 2500)]))
        day = datetime.date(1990, 1, 1) + datetime.timedelta(days=rng.randrange(0, 365 * 46))
        cases.append(("Q%03d" % (i + 1), lat, lon, elev, zone, day.isoformat()))
    return cases


def window(zone, date):
    """UTC Julian dates of the local midnight that begins the date and the next one."""
    z = zoneinfo.ZoneInfo(zone)
    d = datetime.date.fromisoformat(date)
    start = datetime.datetime(d.year, d.month, d.day, tzinfo=z)
    end = start + datetime.timedelta(days=1)
    end = datetime.datetime(end.year, end.month, end.day, tzinfo=z)
    return swe.jd_ut_of(start), swe.jd_ut_of(end)


def events_in(body, lon, lat, elev, start, end):
    found = []
    for kind, flag in (("rise", swe.SE_CALC_RISE), ("set", swe.SE_CALC_SET), ("transit", swe.SE_CALC_MTRANSIT)):
        if kind != "transit":
            flag |= swe.SE_BIT_DISC_CENTER | swe.SE_BIT_NO_REFRACTION
        t = start - 1e-6
        while True:
            t = swe.rise_trans(t + 1e-6, body, flag, lon, lat, elev, HORIZON)
            if t is None or t >= end:
                break
            found.append((t, kind))
    return sorted(found)


def ephem_time(body_name, kind, lon, lat, elev, jd_ut):
    """PyEphem's event nearest to jd_ut."""
    observer = ephem.Observer()
    observer.lon, observer.lat, observer.elevation = str(lon), str(lat), elev
    observer.pressure = 0
    observer.horizon = "-0:34"
    observer.date = ephem.Date(jd_ut - 2415020.0 - 0.1)
    body = getattr(ephem, body_name.capitalize())()
    try:
        if kind == "rise":
            t = observer.next_rising(body, use_center=True)
        elif kind == "set":
            t = observer.next_setting(body, use_center=True)
        else:
            t = observer.next_transit(body)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    return float(t) + 2415020.0


def main():
    cases = make_cases()
    with open("planets_cases.txt", "w") as out:
        out.write("# planets cases: make_planets.py, seed %d\n" % SEED)
        out.write("# <id> <latitude N+> <longitude E+> <elevation m> <IANA zone> <local date>\n")
        for c in cases:
            out.write("%s %.4f %.4f %d %s %s\n" % c)
    differences = []
    mag_ephem = []
    with open("planets_expected.txt", "w") as ev, open("planets_magnitudes.txt", "w") as mg:
        ev.write("# Swiss Ephemeris %s, SEFLG_SWIEPH (sepl_18.se1), swe_rise_trans_true_hor:\n" % swe.version())
        ev.write("#   rise/set: SE_BIT_DISC_CENTER | SE_BIT_NO_REFRACTION, horizon -34' (-0.566667 deg):\n")
        ev.write("#   the centre at a geometric, topocentric altitude of -34'; transit: SE_CALC_MTRANSIT\n")
        ev.write("# window: [local midnight, next local midnight); times UT with Swiss Ephemeris's Delta T\n")
        ev.write("# <id> <planet> <rise|set|transit> <UTC> <Julian date UT>\n")
        mg.write("# Swiss Ephemeris %s, swe_pheno_ut(SEFLG_SWIEPH): geocentric apparent magnitude\n" % swe.version())
        mg.write("# (Mallama & Hilton 2018), elongation from the Sun and phase angle, at the local midnight\n")
        mg.write("# that ends the case's date\n")
        mg.write("# <id> <planet> <UTC> <Julian date UT> <magnitude> <elongation deg> <phase angle deg>\n")
        for cid, lat, lon, elev, zone, date in cases:
            start, end = window(zone, date)
            ev.write("# %s window %s %s\n" % (cid, swe.iso_of(start), swe.iso_of(end)))
            for name, body in swe.PLANETS.items():
                for t, kind in events_in(body, lon, lat, elev, start, end):
                    ev.write("%s %s %s %s %.8f\n" % (cid, name, kind, swe.iso_of(t), t))
                    other = ephem_time(name, kind, lon, lat, elev, t)
                    if other is not None and abs(other - t) < 0.02:
                        differences.append(((other - t) * 86400.0, kind, name, cid))
                phase_angle, _, elongation, _, magnitude = swe.pheno(end, body)
                mg.write("%s %s %s %.8f %.4f %.4f %.4f\n" % (cid, name, swe.iso_of(end), end, magnitude, elongation,
                                                            phase_angle))
                observer = ephem.Observer()
                observer.date = ephem.Date(end - 2415020.0)
                b = getattr(ephem, name.capitalize())()
                b.compute(observer)
                mag_ephem.append((b.mag - magnitude, name))
    # The law over four decades: every 61 days, every phase angle and ring
    # tilt the planets take.
    with open("planets_magnitude_series.txt", "w") as out:
        out.write("# Swiss Ephemeris %s, swe_pheno_ut(SEFLG_SWIEPH), every 61 days from 2000-01-01 0h UT\n"
                  % swe.version())
        out.write("# <planet> <Julian date UT> <magnitude> <elongation deg> <phase angle deg>\n")
        for name, body in swe.PLANETS.items():
            for k in range(240):
                t = 2451544.5 + 61.0 * k
                phase_angle, _, elongation, _, magnitude = swe.pheno(t, body)
                out.write("%s %.1f %.4f %.4f %.4f\n" % (name, t, magnitude, elongation, phase_angle))
    a = sorted(abs(d[0]) for d in differences)
    print("PyEphem - Swiss Ephemeris, %d events: median %.2f s, worst %.2f s" % (len(a), a[len(a) // 2], a[-1]),
          file=sys.stderr)
    for kind in ("rise", "set", "transit"):
        k = sorted(abs(d[0]) for d in differences if d[1] == kind)
        print("  %-8s %3d: median %.2f s, worst %.2f s" % (kind, len(k), k[len(k) // 2], k[-1]), file=sys.stderr)
    for name in swe.PLANETS:
        m = [d for d, n in mag_ephem if n == name]
        print("  magnitude %-8s PyEphem - SE: %+.2f to %+.2f" % (name, min(m), max(m)), file=sys.stderr)


if __name__ == "__main__":
    main()
