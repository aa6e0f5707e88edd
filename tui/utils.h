// Text, number, clock and hardware-query utilities shared by both programs.
#pragma once

#include <cstdint>
#include <string>

std::string UpperCase(const std::string& text);
std::string RemoveChar(const std::string& text, char ch);
std::string PadRight(const std::string& text, int width);
std::string ZeroFill(const std::string& text);
std::string ZeroFill23(const std::string& text);
std::string LocatorDashed(const std::string& locator);
std::string HexByte(uint8_t value);
std::string HexText(uint32_t value);
bool ValidName(const std::string& text);
std::string RealToStr(double value, int width, int decimals);
// Decimal text to integer, as the run time converts it: no blanks, an optional
// sign, digits only; false for an empty or non-numeric text or on overflow.
bool StrToInt(const std::string& text, int32_t& value);

// Clock texts come from the UTC clock plus the program's offset.
std::string DateText();      // DDMMYY
std::string TimeHHMM();      // HHMM
std::string TimeHHMMSS();    // HH:MM:SS
void TicksToHoursMinutes(int32_t ticks, std::string& hours, std::string& minutes);
void DelayMs(uint32_t ms);

int SerialPortCount();
uint16_t SerialPortBase(int n);
int ParallelPortCount();
uint16_t ParallelPortBase(int n);

bool TestBit(uint32_t value, int n);
int BitValue(uint32_t value, int n);
uint32_t SetBit(uint32_t value, int n);
uint32_t ClearBit(uint32_t value, int n);
