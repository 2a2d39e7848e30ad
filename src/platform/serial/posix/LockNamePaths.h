#pragma once

#include <string>
#include <vector>

// The paths that the port name in a lock file may stand for. Serial programs
// write the port's path after /dev with each '/' as '_'
// ("serial_by-id_usb-FTDI_A1-if00"), or only its last part
// ("usb-FTDI_A1-if00", or "3" for /dev/pts/3), and a name of its own may hold
// a '_' too. So the name is followed down from deviceFolder, a '_' read as
// '/' wherever the part before it is a folder there (a real one, never a
// link, so that the path stays under deviceFolder), and as a last part it
// is looked for in the folders of the system's port links (serial/by-id,
// serial/by-path) and in the given folders. Whether a path exists is for
// the caller to see; a name that is no file name ("", ".", "..") gives none.
std::vector<std::string> LockNamePaths(const std::string& name, const std::string& deviceFolder,
                                       const std::vector<std::string>& lastPartFolders);
