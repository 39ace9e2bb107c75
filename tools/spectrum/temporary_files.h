// Temporary files that must not outlive the program: SIGINT, SIGTERM, SIGHUP
// and SIGPIPE remove those still listed before the signal ends the program as
// it would have without us.
#ifndef SPECTRUM_TEMPORARY_FILES_H
#define SPECTRUM_TEMPORARY_FILES_H

#include <string>

namespace spectrum {

// Creates an empty file of mode 0600 named DIRECTORY/.spectrum-XXXXXX (a short
// name, so that it fits wherever the file it stands for does), lists it, and
// returns its descriptor; its name goes to `path`. Returns -1 with errno set
// on failure.
int create_listed_temporary(const std::string& directory, std::string& path);

// Removes the file from the list (after it was renamed or deleted).
void unlist_temporary(const std::string& path);

}  // namespace spectrum

#endif  // SPECTRUM_TEMPORARY_FILES_H
