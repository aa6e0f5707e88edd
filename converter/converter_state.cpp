/*
 * Holds the run's one shared state; a reset replaces it with a fresh object.
 */
#include "converter/converter_state.h"

ConverterState converter;

void ResetConverterState() { converter = ConverterState{}; }
