/*
 * Defines the reports' shared state; a reset assigns fresh defaults throughout.
 */
#include "logger/reports/reports_state.h"

ReportsState reports;

void ResetReportsState() { reports = ReportsState{}; }
