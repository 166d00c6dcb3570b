// Placeholder: the capture tool is being written.
#include "capture.h"

int runCapture(int, char**) { return 1; }
