#pragma once

// The console kv38t runs in.
namespace Console {
// Whether standard error goes to a terminal, where progress is drawn in
// place rather than written line by line.
bool ErrorIsTerminal();
// The width of that terminal in columns; 80 when it cannot tell.
int Columns();
}
