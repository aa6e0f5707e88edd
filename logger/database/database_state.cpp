/*
 * Holds the one database object; a reset destroys it and builds a new one at the same address.
 */
#include "logger/database/database_state.h"

#include <new>

DatabaseState database;

void ResetDatabaseState() {
  database.~DatabaseState();
  new (&database) DatabaseState();
}
