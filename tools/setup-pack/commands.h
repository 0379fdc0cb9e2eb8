#pragma once
// setup-pack's commands, each in a file of its own; main parses the command line and calls one.
// Each returns the exit status, and has printed what went wrong.
#include <string>

#include "command_line.h"

// Appends an archive of the files named in `parsed` to the image of --image and writes --out.
int Build(const Arguments& parsed);
// Prints the entries of the setup's archive and whether the digest record is there.
int List(const std::string& path);
// Checks the archive and every body against the digest record; says whether a signature follows.
int Verify(const std::string& path);
// Checks the archive as Verify does, then writes every body into `directory`.
int Extract(const std::string& path, const std::string& directory, bool force, bool unchecked);
