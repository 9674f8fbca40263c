// SPDX-License-Identifier: MIT
// Where the program finds the files it brings along, wherever it is started: the driver
// files and help.txt beside the executable or in the installed share folder, and the
// function file named on the command line.
#pragma once

#include <filesystem>
#include <string>

#include "platform/machine.h"

namespace pc {

// The folder of the running executable; `argv0` made absolute when the system cannot say.
std::filesystem::path ExecutableDir(const char* argv0 = nullptr);

// The installed copy of the program's files, share/vektaris of the prefix the executable
// runs from (PREFIX/bin/..); empty when there is none, as for a program run from its build
// folder.
std::filesystem::path InstalledDataDir(const std::filesystem::path& executable_dir);

// Lets the machine find its files from any folder: the driver files in bgi/ beside the
// executable and then in the installed share folder, help.txt in that share folder after
// the current one.
void SetUpFileLookup(Machine& machine, const std::filesystem::path& executable_dir);

// After SetUpFileLookup: help.txt beside the executable (a build folder, a copy of the
// program with its files) comes before the installed one. The window program looks there
// as it looks for its driver files; the headless driver keeps to the current folder and
// the installed copy.
void LookForHelpBeside(Machine& machine, const std::filesystem::path& executable_dir);

// The user's own folder for function files: Vektaris in the documents folder
// ($XDG_DOCUMENTS_DIR, or its entry in the user-dirs.dirs of $XDG_CONFIG_HOME or
// ~/.config), or ~/Vektaris where there is no documents folder; empty without a home.
std::filesystem::path DocumentsFolder();

// Makes DocumentsFolder() the current folder. The first time, when the folder is made, the
// example function files of `data_dir`/examples are copied in, none over a file of the
// same name. False, with the reason in `error`, when there is no such folder to enter; the
// current folder then stays.
bool EnterDocumentsFolder(const std::filesystem::path& data_dir, std::string& error);

// Makes the folder of `file` the current folder, so that the program reads the file there
// and saves beside it, and returns the name to open from there. When the folder cannot be
// entered the current folder stays and `file` is returned as given, so that opening it
// fails the way any missing file does.
std::string EnterFolderOf(const std::string& file);

}  // namespace pc
