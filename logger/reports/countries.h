// The countries worked: counting the log in memory by the country file, and
// the Alt-C list in the info panel.
#pragma once

#include <string>

// Adds one contact of that country (cut to 3 characters) to the countries
// worked; an empty code (no country found) changes nothing.
void CountCountry(const std::string& code);
void ClearWorkedCountries();
// EU_CTY.DAT into the reports' country table; false on a read error.
bool LoadCountries();
void ReleaseCountryTable();
// Counts every contact of the log in memory that is not cancelled, writing the
// progress "xx.x% LOG" at (column,row) of the current window. The country
// table is loaded.
void CountLogCountries(int column, int row);
// Alt-C: counts the log's countries and lists them in the info panel; shows
// nothing without EU_CTY.DAT. No key is awaited.
void ShowCountriesWorked();
