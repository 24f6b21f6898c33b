#pragma once
// What a terminal program takes from the platform it runs on. Defined by
// the platform layer (src/platform/linux, src/platform/win32).
namespace zeltar {

// While the mouse is being written, an interrupt from the terminal (Ctrl+C,
// Ctrl+\, a termination request, a closed terminal or pipe) must not end
// the process half way: with hold true such interrupts are held, the first
// one prints a note, and the run goes on to its end; with hold false the
// system's usual handling comes back.
void HoldInterrupts(bool hold);

// Whether standard input and output are interactive terminals.
bool StdinIsTerminal();
bool StdoutIsTerminal();

}  // namespace zeltar
