// Alt-S: search back through the current band's log.
#pragma once

#include <string>

#include "formats/qso_record.h"

// Whether a contact matches a search text (already upper-cased): its number,
// or the text anywhere in its call or its locator. The first 12 characters
// of the text count.
bool SearchMatches(const QsoRecord& qso, const std::string& text);
// Asks for the text, then moves the entry line up from contact to contact,
// stopping on each match until Esc or contact 1.
void SearchLog();
