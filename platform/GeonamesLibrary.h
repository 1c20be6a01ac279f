// libgeonames's functions that platform/ calls, each looked up in the library
// on its first call (platform/SharedLibrary.h). Include after every header
// that declares them; one called but missing here is an undefined reference
// when the program is linked.
#pragma once

#include <geonames.h>

#include "platform/SharedLibrary.h"

namespace Platform {
inline constexpr SharedLibrary kGeonamesLibrary{CORVALA_SONAME_GEONAMES, "places by name"};
} // namespace Platform

#define geonames_city_free CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_free)
#define geonames_city_get_country CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_country)
#define geonames_city_get_country_code                                                                                 \
    CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_country_code)
#define geonames_city_get_latitude CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_latitude)
#define geonames_city_get_longitude CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_longitude)
#define geonames_city_get_name CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_name)
#define geonames_city_get_population CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_population)
#define geonames_city_get_state CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_state)
#define geonames_city_get_timezone CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_city_get_timezone)
#define geonames_get_city CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_get_city)
#define geonames_get_n_cities CORVALA_LOADED_SYMBOL(::Platform::kGeonamesLibrary, geonames_get_n_cities)
