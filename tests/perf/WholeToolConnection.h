#pragma once

#include <string>

// The tool's whole connection through its four windows, as a user makes it:
// the windows created as at start-up, the port named in the main window,
// "Conectar...", "Gravar..." in the configuration dialog, "Sim" to the
// restart question. Returns the steps that did not come; empty when the
// connection went through.
std::string ConnectThroughTheWindows(const std::string& portPath);
