// The engine's core locking a file with POSIX calls.
#include <sys/file.h>

#include <string>

#include "engine/files.h"
