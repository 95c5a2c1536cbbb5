// A folder of the include check's test: angle brackets name a project folder as quotes do.
#include <engine/log.h>
#include <game/app/runner.h>
#include <vector>
