#pragma once

// The logger's version as its screens and files show it.
constexpr const char* kLoggerVersion = "5.45";
