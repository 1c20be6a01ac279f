"""Swiss Ephemeris through ctypes, for the reference generators of this
directory: Debian's libswe-dev 2.10.03 (libswe.so) with swe-basic-data (the
ephemeris files sepl_18.se1 and semo_18.se1 in /usr/share/libswe/ephe)."""
import ctypes

lib = ctypes.CDLL("libswe.so")
lib.swe_set_ephe_path(b"/usr/share/libswe/ephe")

D = ctypes.c_double
I = ctypes.c_int
P = ctypes.POINTER(ctypes.c_double)
S = ctypes.c_char_p

lib.swe_version.argtypes = [S]
lib.swe_julday.restype = D
lib.swe_julday.argtypes = [I, I, I, D, I]
lib.swe_deltat.restype = D
lib.swe_deltat.argtypes = [D]
lib.swe_rise_trans_true_hor.restype = I
lib.swe_rise_trans_true_hor.argtypes = [D, I, S, I, I, P, D, D, D, P, S]
lib.swe_pheno_ut.restype = I
lib.swe_pheno_ut.argtypes = [D, I, I, P, S]
lib.swe_calc_ut.restype = I
lib.swe_calc_ut.argtypes = [D, I, I, P, S]
lib.swe_calc.restype = I
lib.swe_calc.argtypes = [D, I, I, P, S]
lib.swe_solcross_ut.restype = D
lib.swe_solcross_ut.argtypes = [D, D, I, S]
lib.swe_lun_eclipse_when.restype = I
lib.swe_lun_eclipse_when.argtypes = [D, I, I, P, I, S]
lib.swe_lun_eclipse_how.restype = I
lib.swe_lun_eclipse_how.argtypes = [D, I, P, P, S]
lib.swe_sol_eclipse_when_loc.restype = I
lib.swe_sol_eclipse_when_loc.argtypes = [D, I, P, P, P, I, S]
lib.swe_set_topo.argtypes = [D, D, D]

SEFLG_SWIEPH = 2
SEFLG_SPEED = 256
SEFLG_EQUATORIAL = 2048
SEFLG_TOPOCTR = 32 * 1024
SE_GREG_CAL = 1
SE_CALC_RISE, SE_CALC_SET, SE_CALC_MTRANSIT = 1, 2, 4
SE_BIT_DISC_CENTER, SE_BIT_NO_REFRACTION = 256, 512
SE_SUN, SE_MOON = 0, 1
PLANETS = {"mercury": 2, "venus": 3, "mars": 4, "jupiter": 5, "saturn": 6, "uranus": 7, "neptune": 8}


def version():
    text = ctypes.create_string_buffer(256)
    lib.swe_version(text)
    return text.value.decode()


def doubles(n):
    return (ctypes.c_double * n)()


def error_buffer():
    return ctypes.create_string_buffer(256)


def rise_trans(jd_ut, body, kind, lon, lat, elev, horizon_deg):
    """The next event of `kind` after jd_ut (UT), or None."""
    geopos = doubles(3)
    geopos[0], geopos[1], geopos[2] = lon, lat, elev
    tret = doubles(10)
    err = error_buffer()
    rc = lib.swe_rise_trans_true_hor(jd_ut, body, None, SEFLG_SWIEPH, kind, geopos, 0.0, 0.0, horizon_deg, tret,
                                     err)
    if rc < 0 and rc != -2:
        raise RuntimeError(err.value.decode())
    return None if rc == -2 else tret[0]


def pheno(jd_ut, body):
    """phase angle, phase, elongation, diameter, magnitude (swe_pheno_ut, geocentric)."""
    attr = doubles(20)
    err = error_buffer()
    if lib.swe_pheno_ut(jd_ut, body, SEFLG_SWIEPH, attr, err) < 0:
        raise RuntimeError(err.value.decode())
    return attr[0], attr[1], attr[2], attr[3], attr[4]


def calc(jd_et, body, flags):
    xx = doubles(6)
    err = error_buffer()
    if lib.swe_calc(jd_et, body, flags, xx, err) < 0:
        raise RuntimeError(err.value.decode())
    return list(xx)


def jd_ut_of(dt):
    """A timezone-aware datetime as a Julian date UT (UTC)."""
    import datetime
    u = dt.astimezone(datetime.timezone.utc)
    return lib.swe_julday(u.year, u.month, u.day, u.hour + u.minute / 60 + (u.second + u.microsecond * 1e-6) / 3600,
                          SE_GREG_CAL)


def iso_of(jd_ut):
    """A Julian date UT as ISO 8601 UTC with milliseconds."""
    import datetime
    t = datetime.datetime(2000, 1, 1, 12, tzinfo=datetime.timezone.utc) + datetime.timedelta(days=jd_ut - 2451545.0)
    t = t + datetime.timedelta(microseconds=500)
    return t.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (t.microsecond // 1000)
