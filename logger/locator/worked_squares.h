// The worked-locator list (command LOC): the squares of the current band in
// order, in the info panel.
#pragma once

#include <string>
#include <vector>

// The sort key of a square c1 c2 c3 c4: 1000 c1 + 100 c2 + 10 c3 + c4.
int SquareSortKey(const std::string& square);
// The squares ordered by their sort key; equal keys keep the order worked.
std::vector<std::string> OrderedSquares(const std::vector<std::string>& squares);
void ShowWorkedSquares();
