// Starts a program for the end-to-end tests with its standard output (and,
// when asked, its standard error) on a pipe the test reads.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SpawnedProcess
{
    pid_t pid = -1;   // -1: the program could not be started
    int output = -1; // the read end of the pipe; the caller closes it
};

// aArguments[0] is the program's path; aEnvironment is its whole environment.
SpawnedProcess SpawnWithOutput(const std::vector<std::string>& aArguments, const std::vector<std::string>& aEnvironment,
                               bool aWithStandardError);
