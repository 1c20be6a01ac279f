#include "imaging/MoonArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace MoonArtwork {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = kPi / 180.0;

struct Vec3 {
  double x, y, z;
};

double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Selenographic latitude and east longitude (degrees) to a unit vector:
// x to the right (east), y up (north), z toward the observer.
Vec3 unitVector(double latDeg, double lonDeg) {
  const double lat = latDeg * kDegree, lon = lonDeg * kDegree;
  return Vec3{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
}

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// --- Deterministic noise ---------------------------------------------------

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::int32_t z) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    static_cast<std::uint32_t>(z) * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double lattice(std::int32_t x, std::int32_t y, std::int32_t z) {
  return (hash3(x, y, z) >> 8) * (1.0 / 16777216.0);
}

// Value noise in [0, 1), smooth between the integer lattice points.
double valueNoise(double x, double y, double z) {
  const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy),
             iz = static_cast<std::int32_t>(fz);
  auto fade = [](double t) { return t * t * (3.0 - 2.0 * t); };
  const double tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  const double c00 = lerp(lattice(ix, iy, iz), lattice(ix + 1, iy, iz), tx);
  const double c10 = lerp(lattice(ix, iy + 1, iz), lattice(ix + 1, iy + 1, iz), tx);
  const double c01 = lerp(lattice(ix, iy, iz + 1), lattice(ix + 1, iy, iz + 1), tx);
  const double c11 = lerp(lattice(ix, iy + 1, iz + 1), lattice(ix + 1, iy + 1, iz + 1), tx);
  return lerp(lerp(c00, c10, ty), lerp(c01, c11, ty), tz);
}

// Fractal noise in about [0, 1), mean 0.5.
double fbm(const Vec3& p, double frequency, int octaves, double offset) {
  double sum = 0.0, amplitude = 0.5, norm = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * valueNoise(p.x * frequency + offset, p.y * frequency - offset,
                                  p.z * frequency + 2.0 * offset);
    norm += amplitude;
    amplitude *= 0.5;
    frequency *= 2.03;
  }
  return sum / norm;
}

// A fixed pseudo-random sequence (64-bit linear congruential).
class Sequence {
 public:
  explicit Sequence(std::uint64_t seed) : _state(seed) {}
  double next() {
    _state = _state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(_state >> 11) * (1.0 / 9007199254740992.0);
  }
  double between(double lo, double hi) { return lo + (hi - lo) * next(); }

 private:
  std::uint64_t _state;
};

// --- The maria --------------------------------------------------------------

// One dark plain, or one lobe of a larger one: an ellipse on the sphere
// about its centre, semi-axes in degrees along east and north.
struct MareLobe {
  const char* name;
  double latDeg, lonDeg;
  double eastDeg, northDeg;
  double darkness;  // 1 = the darkest mare tone
};

// Centres and sizes from the selenographic coordinates and diameters of
// the lunar nomenclature; the large irregular plains are built from lobes.
constexpr MareLobe kMareLobes[] = {
    {"Oceanus Procellarum", 30.0, -55.0, 14.0, 13.0, 0.9},
    {"Oceanus Procellarum", 15.0, -57.0, 13.0, 13.0, 0.95},
    {"Oceanus Procellarum", 0.0, -53.0, 11.0, 11.0, 0.93},
    {"Oceanus Procellarum", -9.0, -45.0, 8.0, 8.0, 0.85},
    {"Oceanus Procellarum", 42.0, -60.0, 9.0, 8.0, 0.85},
    {"Oceanus Procellarum", 22.0, -42.0, 11.0, 10.0, 0.9},
    {"Oceanus Procellarum", 5.0, -40.0, 9.0, 8.0, 0.85},
    {"Mare Insularum", 7.5, -30.9, 9.0, 7.0, 0.65},
    {"Mare Imbrium", 33.5, -17.5, 16.5, 15.0, 0.95},
    {"Mare Imbrium", 38.0, -27.0, 11.0, 8.0, 0.93},
    {"Sinus Iridum", 44.1, -31.5, 5.0, 4.0, 0.9},
    {"Sinus Aestuum", 10.9, -8.8, 4.5, 3.5, 0.4},
    {"Mare Vaporum", 13.3, 3.6, 5.5, 4.5, 0.5},
    {"Sinus Medii", 2.4, 1.7, 3.5, 3.0, 0.35},
    {"Mare Serenitatis", 28.0, 18.5, 10.0, 10.5, 0.85},
    {"Lacus Somniorum", 38.0, 29.0, 6.0, 4.5, 0.7},
    {"Mare Tranquillitatis", 8.5, 31.4, 13.0, 10.0, 1.0},
    {"Mare Tranquillitatis", 15.0, 25.0, 8.0, 7.0, 1.0},
    {"Mare Tranquillitatis", 2.0, 39.0, 7.0, 6.0, 1.0},
    {"Mare Crisium", 17.0, 59.1, 10.0, 8.5, 1.0},
    {"Mare Fecunditatis", -7.8, 51.3, 9.5, 13.5, 0.9},
    {"Mare Nectaris", -15.2, 35.5, 6.5, 6.5, 0.9},
    {"Mare Nubium", -21.3, -16.6, 12.0, 10.5, 0.82},
    {"Mare Cognitum", -10.0, -23.1, 6.5, 5.0, 0.65},
    {"Mare Humorum", -24.4, -38.6, 7.0, 7.0, 0.92},
    {"Mare Frigoris", 56.0, -38.0, 12.0, 4.5, 0.8},
    {"Mare Frigoris", 57.0, -15.0, 13.0, 4.5, 0.8},
    {"Mare Frigoris", 56.0, 8.0, 13.0, 4.5, 0.8},
    {"Mare Frigoris", 55.0, 30.0, 11.0, 4.0, 0.75},
    {"Mare Frigoris", 52.0, 45.0, 7.0, 3.5, 0.7},
    {"Mare Marginis", 13.3, 86.1, 5.0, 4.0, 0.7},
    {"Mare Smythii", 1.3, 87.5, 5.0, 5.0, 0.75},
    {"Mare Humboldtianum", 56.8, 81.5, 5.0, 4.0, 0.65},
    {"Mare Australe", -38.9, 93.0, 8.0, 6.0, 0.55},
    {"Grimaldi", -5.5, -68.3, 3.0, 3.0, 0.95},
    {"Plato", 51.6, -9.4, 1.7, 1.7, 1.0},
};

struct PreparedLobe {
  Vec3 centre, east, north;
  double eastRad, northRad, darkness;
  double cosReach;  // no effect beyond this angular distance
};

// --- Rayed craters -----------------------------------------------------------

struct RayedCrater {
  const char* name;
  double latDeg, lonDeg;
  double radiusDeg;     // half the crater's diameter
  int rayCount;
  double rayMinDeg, rayMaxDeg;  // lengths of the rays
  double brightness;    // of the rays at their root
  std::uint64_t seed;
};

constexpr RayedCrater kRayedCraters[] = {
    {"Tycho", -43.3, -11.2, 1.4, 24, 16.0, 55.0, 0.75, 0x7459C40ull},
    {"Copernicus", 9.6, -20.1, 1.55, 22, 6.0, 16.0, 0.5, 0xC09E12ull},
    {"Kepler", 8.1, -38.0, 0.55, 14, 4.0, 10.0, 0.35, 0x4E91E2ull},
    {"Aristarchus", 23.7, -47.4, 0.7, 10, 2.0, 6.0, 0.3, 0xA215ull},
};

struct Ray {
  double azimuth;  // from north toward east, radians
  double length;   // radians
  double width;    // radians, across the ray
  double strength;
};

struct PreparedCrater {
  Vec3 centre, east, north;
  double radius;
  double brightness;
  std::vector<Ray> rays;
};

// Small unnamed craters that give the highlands their texture.
struct SmallCrater {
  Vec3 centre;
  double radius;  // radians
  double cosReach;
  double depth;
};

class MoonModel {
 public:
  MoonModel() {
    for (const MareLobe& m : kMareLobes) {
      PreparedLobe p;
      basis(m.latDeg, m.lonDeg, p.centre, p.east, p.north);
      p.eastRad = m.eastDeg * kDegree;
      p.northRad = m.northDeg * kDegree;
      p.darkness = m.darkness;
      p.cosReach = std::cos(std::max(m.eastDeg, m.northDeg) * kDegree * 1.5);
      _lobes.push_back(p);
    }
    for (const RayedCrater& c : kRayedCraters) {
      PreparedCrater p;
      basis(c.latDeg, c.lonDeg, p.centre, p.east, p.north);
      p.radius = c.radiusDeg * kDegree;
      p.brightness = c.brightness;
      Sequence random(c.seed);
      for (int i = 0; i < c.rayCount; ++i) {
        Ray ray;
        ray.azimuth = (i + random.between(-0.35, 0.35)) * 2.0 * kPi / c.rayCount;
        ray.length = random.between(c.rayMinDeg, c.rayMaxDeg) * kDegree;
        ray.width = random.between(0.015, 0.04) * (c.radiusDeg / 1.4 * 0.5 + 0.5);
        ray.strength = random.between(0.45, 1.0);
        p.rays.push_back(ray);
      }
      _craters.push_back(p);
    }
    Sequence random(0x5E1E4Eull);
    for (int i = 0; i < 260; ++i) {
      // Uniform on the visible hemisphere.
      const double z = random.between(0.03, 1.0);
      const double phi = random.between(0.0, 2.0 * kPi);
      const double s = std::sqrt(1.0 - z * z);
      SmallCrater c;
      c.centre = Vec3{s * std::cos(phi), s * std::sin(phi), z};
      // Many small, few large.
      c.radius = (0.4 + 2.6 * std::pow(random.next(), 3.0)) * kDegree;
      c.cosReach = std::cos(c.radius * 1.6);
      c.depth = random.between(0.5, 1.0);
      _smallCraters.push_back(c);
    }
  }

  // Albedo colour (linear 0…1, red, green, blue) at a point of the sphere.
  std::array<double, 3> albedo(const Vec3& p) const {
    // Highlands: bright, mottled grey.
    double highland = 0.78 + 0.14 * (fbm(p, 5.0, 4, 11.3) - 0.5) +
                      0.07 * (fbm(p, 24.0, 3, 37.1) - 0.5);
    // Under a high Sun craters show as bright spots more than as rings.
    double spots = 0.0;
    for (const SmallCrater& c : _smallCraters) {
      const double cosD = dot(p, c.centre);
      if (cosD < c.cosReach) continue;
      const double t = std::acos(std::min(1.0, cosD)) / c.radius;
      spots += c.depth * (0.06 * std::exp(-t * t * 1.5) + 0.02 * std::exp(-((t - 1.0) * (t - 1.0)) / 0.05));
    }

    // Maria: a soft union of the lobes with ragged shores.
    const double shore = 1.2 * (fbm(p, 5.0, 5, 71.7) - 0.5);
    double clear = 1.0;
    for (const PreparedLobe& m : _lobes) {
      const double w = dot(p, m.centre);
      if (w <= m.cosReach || w <= 0.0) continue;
      const double du = std::atan2(dot(p, m.east), w) / m.eastRad;
      const double dv = std::atan2(dot(p, m.north), w) / m.northRad;
      const double r = std::sqrt(du * du + dv * dv) + shore;
      const double inside = 1.0 - smoothstep(0.78, 1.1, r);
      clear *= 1.0 - inside * m.darkness;
    }
    const double mareness = 1.0 - clear;
    const double mareTone = 0.44 + 0.09 * (fbm(p, 7.0, 3, 5.9) - 0.5);

    std::array<double, 3> colour;
    const double highlandTint[3] = {1.0, 0.985, 0.955};
    const double mareTint[3] = {0.97, 0.985, 1.02};
    for (int i = 0; i < 3; ++i) {
      colour[i] = highland * highlandTint[i] * (1.0 - mareness) + mareTone * mareTint[i] * mareness +
                  spots * (1.0 - 0.6 * mareness);
    }

    // Bright young craters and their rays, over everything else.
    double bright = 0.0;
    for (const PreparedCrater& c : _craters) {
      const double w = dot(p, c.centre);
      if (w <= 0.0) continue;
      const double d = std::acos(std::min(1.0, w));
      // The crater and its bright ejecta blanket.
      double b = 0.8 * c.brightness * std::exp(-(d * d) / (2.0 * 4.0 * c.radius * c.radius));
      if (d < c.radius) b = std::max(b, 0.7);
      const double e = dot(p, c.east), n = dot(p, c.north);
      const double azimuth = std::atan2(e, n);
      for (const Ray& ray : c.rays) {
        if (d > ray.length) continue;
        double delta = std::remainder(azimuth - ray.azimuth, 2.0 * kPi);
        if (std::fabs(delta) > kPi / 2) continue;
        const double across = std::sin(d) * std::sin(delta);
        const double width = ray.width * (0.5 + 1.4 * d / ray.length);
        if (std::fabs(across) > 3.0 * width) continue;
        const double t = d / ray.length;
        b += 0.8 * c.brightness * ray.strength * std::exp(-(across * across) / (width * width)) *
             (1.0 - t) * smoothstep(c.radius, 5.0 * c.radius, d);
      }
      bright += b;
    }
    bright = std::clamp(bright, 0.0, 1.0);
    for (double& v : colour) v = v + (0.97 - v) * bright;
    return colour;
  }

 private:
  static void basis(double latDeg, double lonDeg, Vec3& centre, Vec3& east, Vec3& north) {
    const double lat = latDeg * kDegree, lon = lonDeg * kDegree;
    centre = unitVector(latDeg, lonDeg);
    east = Vec3{std::cos(lon), 0.0, -std::sin(lon)};
    north = Vec3{-std::sin(lat) * std::sin(lon), std::cos(lat), -std::sin(lat) * std::cos(lon)};
  }

  std::vector<PreparedLobe> _lobes;
  std::vector<PreparedCrater> _craters;
  std::vector<SmallCrater> _smallCraters;
};

const MoonModel& moonModel() {
  static const MoonModel model;
  return model;
}

std::uint8_t toByte(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The disc in pixel coordinates of a square picture.
struct Disc {
  int pixels;
  double centre;  // pixels, both axes
  double radius;  // pixels
};

Disc discFor(double sizePoints, int scale) {
  const int pixels = static_cast<int>(std::lround(sizePoints * scale));
  return Disc{pixels, pixels / 2.0, discRadiusPoints(sizePoints) * scale};
}

// Whether a point (disc units, y up) of the waxing Moon at the elongation
// is in shadow.
bool inShadow(double u, double v, double cosElongation) {
  return u <= cosElongation * std::sqrt(std::max(0.0, 1.0 - v * v));
}

Platform::ImagePtr makeImage(const std::vector<std::uint8_t>& rgba, int pixels, int scale) {
  return Platform::Image::imageWithRGBA8Pixels(pixels, pixels, rgba.data(),
                                               static_cast<std::size_t>(pixels) * 4, scale, false);
}

struct ArtworkSpec {
  bool mask;
  bool large;
  int index;
  int scale;
};

std::string fileNameFor(const ArtworkSpec& item) {
  char name[64];
  const char* suffix = item.scale == 1 ? "" : (item.scale == 2 ? "@2x" : "@3x");
  if (!item.mask) {
    std::snprintf(name, sizeof name, "%s%s.png", item.large ? "large_full_moon" : "full_moon", suffix);
  } else if (item.large) {
    std::snprintf(name, sizeof name, "large_phase_mask_%02d%s.png", item.index, suffix);
  } else {
    std::snprintf(name, sizeof name, "phase_mask_%d%s.png", item.index, suffix);
  }
  return name;
}

std::vector<ArtworkSpec> allSpecs() {
  std::vector<ArtworkSpec> specs;
  for (bool large : {false, true}) {
    for (int scale = 1; scale <= 3; ++scale) {
      specs.push_back(ArtworkSpec{false, large, 0, scale});
      for (int i = 0; i < kMaskCount; ++i) specs.push_back(ArtworkSpec{true, large, i, scale});
    }
  }
  return specs;
}

Platform::ImagePtr render(const ArtworkSpec& item) {
  const double size = item.large ? kLargeSizePoints : kSmallSizePoints;
  return item.mask ? phaseMaskImage(item.index, size, item.scale) : fullMoonImage(size, item.scale);
}

}  // namespace

double discRadiusPoints(double sizePoints) { return sizePoints / 2.0 - 0.5; }

Platform::ImagePtr fullMoonImage(double sizePoints, int scale) {
  if (!(sizePoints >= 1.0) || scale < 1) return nullptr;
  const MoonModel& model = moonModel();
  const Disc disc = discFor(sizePoints, scale);
  // Fewer samples where the pixels are already fine.
  const int samples = std::max(2, 5 - scale);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(disc.pixels) * disc.pixels * 4, 0);
  for (int py = 0; py < disc.pixels; ++py) {
    for (int px = 0; px < disc.pixels; ++px) {
      double sum[3] = {0.0, 0.0, 0.0};
      int inside = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double u = (px + (sx + 0.5) / samples - disc.centre) / disc.radius;
          const double v = -(py + (sy + 0.5) / samples - disc.centre) / disc.radius;
          const double rr = u * u + v * v;
          if (rr >= 1.0) continue;
          const double z = std::sqrt(1.0 - rr);
          const std::array<double, 3> a = model.albedo(Vec3{u, v, z});
          // The full Moon's limb is only mildly darker than its centre.
          const double limb = 0.58 + 0.42 * std::pow(z, 0.45);
          for (int i = 0; i < 3; ++i) sum[i] += a[i] * limb;
          ++inside;
        }
      }
      if (inside == 0) continue;
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * disc.pixels + px) * 4];
      for (int i = 0; i < 3; ++i) out[i] = toByte(sum[i] / inside);
      out[3] = toByte(static_cast<double>(inside) / (samples * samples));
    }
  }
  return makeImage(rgba, disc.pixels, scale);
}

Platform::ImagePtr phaseMaskImage(int index, double sizePoints, int scale) {
  if (index < 0 || index >= kMaskCount || !(sizePoints >= 1.0) || scale < 1) return nullptr;
  const Disc disc = discFor(sizePoints, scale);
  const double cosElongation = std::cos(2.0 * kPi * index / 64.0);
  // Shadow colour: a deep blue-black.
  const std::uint8_t shadow[3] = {6, 8, 14};
  constexpr int kFine = 8;  // samples per side where an edge crosses
  auto covered = [&](double x, double y) {
    const double u = (x - disc.centre) / disc.radius;
    const double v = -(y - disc.centre) / disc.radius;
    return u * u + v * v < 1.0 && inShadow(u, v, cosElongation);
  };
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(disc.pixels) * disc.pixels * 4, 0);
  for (int py = 0; py < disc.pixels; ++py) {
    for (int px = 0; px < disc.pixels; ++px) {
      // A pixel whose 3 × 3 probe points agree is taken as uniform; only
      // pixels that an edge crosses are sampled finely.
      int probes = 0;
      for (int j = 0; j <= 2; ++j) {
        for (int i = 0; i <= 2; ++i) probes += covered(px + 0.5 * i, py + 0.5 * j) ? 1 : 0;
      }
      double coverage;
      if (probes == 0 || probes == 9) {
        coverage = probes == 9 ? 1.0 : 0.0;
      } else {
        int count = 0;
        for (int sy = 0; sy < kFine; ++sy) {
          for (int sx = 0; sx < kFine; ++sx) {
            count += covered(px + (sx + 0.5) / kFine, py + (sy + 0.5) / kFine) ? 1 : 0;
          }
        }
        coverage = static_cast<double>(count) / (kFine * kFine);
      }
      if (coverage <= 0.0) continue;
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * disc.pixels + px) * 4];
      out[0] = shadow[0];
      out[1] = shadow[1];
      out[2] = shadow[2];
      out[3] = static_cast<std::uint8_t>(std::lround(kShadowAlpha * coverage));
    }
  }
  return makeImage(rgba, disc.pixels, scale);
}

std::vector<std::string> artworkFileNames() {
  std::vector<std::string> names;
  for (const ArtworkSpec& item : allSpecs()) names.push_back(fileNameFor(item));
  return names;
}

Platform::ImagePtr renderArtworkFile(const std::string& fileName) {
  for (const ArtworkSpec& item : allSpecs()) {
    if (fileNameFor(item) == fileName) return render(item);
  }
  return nullptr;
}

bool writeArtwork(const std::string& imagesDirectory, std::string* failedFile) {
  for (const ArtworkSpec& item : allSpecs()) {
    const std::string name = fileNameFor(item);
    Platform::ImagePtr image = render(item);
    if (!image || !image->writePNG(imagesDirectory + "/" + name)) {
      if (failedFile != nullptr) *failedFile = name;
      return false;
    }
  }
  return true;
}

}  // namespace MoonArtwork
