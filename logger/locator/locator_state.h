// The station's own locator and the position every distance is measured
// from. One struct, defined in locator_state.cpp; the contest parameters set
// it through SetOwnLocator.
#pragma once

#include <string>

struct LocatorState {
  std::string own_locator;          // as the parameter file holds it, at most 35 characters
  double own_lon = 0, own_lat = 0;  // the centre of its sub-square
};

extern LocatorState locator_state;

// Back to the built-in defaults: the one source of them.
void ResetLocatorState();
// The own locator and the position derived from it.
void SetOwnLocator(const std::string& locator);
