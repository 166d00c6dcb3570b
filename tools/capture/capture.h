// The capture tool: options, the virtual machine run, and its outputs.
#pragma once

int runCapture(int argc, char** argv);
