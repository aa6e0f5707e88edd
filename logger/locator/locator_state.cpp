// The own locator and position.
#include "logger/locator/locator_state.h"

#include <new>

#include "logger/locator/geometry.h"

// Keeps the one shared locator_state; SetOwnLocator changes text and position together, so they
// cannot drift apart.
LocatorState locator_state;

void ResetLocatorState() {
  locator_state.~LocatorState();
  // Rebuilt in place, so the object keeps its address and the struct's initialisers supply the
  // defaults.
  new (&locator_state) LocatorState();
}

void SetOwnLocator(const std::string& locator) {
  locator_state.own_locator = locator;
  LocatorToLonLat(locator, locator_state.own_lon, locator_state.own_lat);
}
