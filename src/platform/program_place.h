// Where the running program lies on the file system.
#pragma once

#include <string>

// The folder of the running executable (its links resolved), or "" when
// the system does not tell.
std::string executable_folder();
