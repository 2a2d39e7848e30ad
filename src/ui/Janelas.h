#pragma once

// Creates the program's four windows once, in this order: frmMain,
// frmProgresso, frmConfigs, frmConfigsModbus; all hidden.
void CriarJanelas();
// Destroys them in the reverse order.
void DestruirJanelas();
