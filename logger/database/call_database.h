// The call/locator database: CALL_LOC.DAT held in memory, the lookup when the
// CALL field is left, learning from logged contacts, the Alt-D search and the
// Ctrl-X delete.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kDatabaseFile = "CALL_LOC.DAT";

// (Re)loads the table from CALL_LOC.DAT, creating an empty file when there is
// none. What was changed in memory since the last write is replaced by the
// file's content.
void LoadDatabase();
// Rewrites CALL_LOC.DAT from records 1..count and the kept tail; nothing when
// the table is not loaded.
void SaveDatabase();
// Frees the table (the DBASEOFF command after its save): it then counts as
// empty and no database operation touches it.
void ReleaseDatabase();
// Step 2 of the DBASE command for the state now set (AU, ON or OFF): OFF
// saves a changed table and releases it, AU and ON reload it. Only when
// CALL_LOC.DAT exists; returns whether it did.
bool SwitchDatabase(int state);

// The lookup of a call whose CALL field was left: fills the hit list, draws
// every matching record with its bands in the info panel and returns the
// locator of the last match ("" when nothing matched) for the new contact.
std::string LookupCall(const std::string& call);
// The Down key in the new contact's LOCATOR field: the next locator of the hit
// list, round and round; "" with an empty hit list.
std::string NextHitLocator();
void EmptyHitList();  // start-up and every band change
// A stored contact teaches the table: a new station or locator adds a record,
// a new band sets its bit. Only a well-formed six-character locator is learned.
void LearnContact(const std::string& call, const std::string& locator, int band);

// Alt-D (states AU and ON): search by call or locator prefix.
void SearchDatabase();
// Ctrl-X (state AU): delete the last record after a Y.
void DeleteLastRecord();

// The entry loop's calls, each applying the database state: the lookup of a
// call left (AU and ON), learning a stored contact (AU, a locator that is
// neither empty nor the cancelled mark).
std::string LookupCallLeft(const std::string& call);
void LearnStoredContact(const std::string& call, const std::string& locator, int band);

// The DBASE command: "AU", "ON" or "OFF" sets the state (anything else keeps
// it), then the table follows the state and the status panel shows it.
void DatabaseCommand(const std::string& argument);
// The DBLEFT command: the records the table still has room for.
void ShowDatabaseRoom();
// The database state as the status panel shows it: "AU ", "ON " or "OFF".
std::string DatabaseStateField(int state);

int DatabaseCount();       // records in memory (0 when not loaded)
int DatabaseCapacity();
int DatabaseRoomLeft();    // capacity - count: DBLEFT
// The eight band digits of a band byte, 50 MHz first: "01000000" for 144 MHz.
std::string BandDigits(uint8_t bands);
