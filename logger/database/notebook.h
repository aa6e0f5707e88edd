// The notebook: stations to work later, kept per contest in NAME.NOT.
#pragma once

#include <string>

std::string NotebookFileName();  // contest name + ".NOT"
// Reads NAME.NOT into records 1, 2, ... up to the 999th; the rest is kept.
void LoadNotebook();
// Rewrites NAME.NOT with the used records (and the kept rest of a long file).
void SaveNotebook();

// What Ctrl-Enter hands to the log: the note's call and locator for the new
// contact. `copied` is false when the notebook was left with Esc.
struct NoteCopy {
  bool copied = false;
  std::string call;     // at most 14 characters
  std::string locator;  // at most 6
};
// Alt-N: edits the notebook until Esc or Ctrl-Enter, then saves it.
NoteCopy OpenNotebook();
// Alt-N on the entry line: the notebook, and a copied note's call and locator
// into the new contact.
void OpenNotebookFromLog();
