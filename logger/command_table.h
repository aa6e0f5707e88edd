// The command interpreter: texts typed into the CALL field.
//
// HOW TO ADD A COMMAND: one row in kCommands (command_table.cpp), at its place in
// the order of the command table, e.g.
//     {"SOUND", Match::kPrefix, SetSidetone},
// and its handler in your own subsystem's folder, in one of two forms:
//     void Handler()                              an exact word;
//     void Handler(const std::string& argument)   a prefix word: told the rest
//                                                 of the text after the word.
// A text that matches a row is consumed: the entry loop empties the CALL
// field and stays on the line.
#pragma once

#include <string>

// True when the text was a command (or empty) and is consumed.
bool RunCommand(const std::string& text);
