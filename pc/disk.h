// The machine's disk as the host lends it: the folder its file names are found in, and one name that stands for another file.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace pc {

// Relative names are found in this folder; "" (the default) is the process's own current
// folder. Like a disk, it is set up by the front end and stays as it is across power-ons.
void SetDiskFolder(const std::string& folder);
const std::string& DiskFolder();

// Opening `name` (exactly that name) opens the file at `path` instead, as given; an empty
// path drops the mapping. A front end names its start script so, and the shell, which
// always reads the same name first, is none the wiser.
void MapDiskName(const std::string& name, const std::string& path);

// A disk as a front end sets it up: its folder and its one mapped name.
struct DiskSetup {
    std::string folder;                  // "" : the process's current folder
    std::string mappedName, mappedPath;  // opening mappedName opens mappedPath
};

// The host path a name opens on that disk; the machine's own disk and the script checker,
// which must find every name exactly as a run does, both find names so.
std::string DiskPathOn(const DiskSetup& disk, std::string_view name);

const std::string& MappedDiskName();
const std::string& MappedDiskPath();

// The host path the machine opens for a name given to its input channel.
std::string DiskPath(std::string_view name);

// Opens a host file for the input channel: non-blocking, so that a pipe or device name
// cannot stall the shell, and only a regular file. nullptr when it cannot be opened so.
FILE* OpenRegularFile(const std::string& path);

// No folder and no mapping: the process's current folder, names as they are.
void ResetDisk();

}  // namespace pc
