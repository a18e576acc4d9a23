// An install run killed hard in the middle of its extraction, as a crash or the task manager
// would end it: in another process, so that the test lives on to look at what it left.
#pragma once

#include <string>

// Runs an install into `productDirectory` and kills it once `hostPartsFolder` (as the test
// reads it) holds 50 entries, a good part of the archive; true when the kill ended the run,
// false when the run ended before it.
bool RunKilledMidExtraction(const std::string& productDirectory, const std::string& hostPartsFolder);
